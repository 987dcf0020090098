#include "ui/aplicativo/tipos_do_notificador.h"

#include <QDBusMetaType>
#include <QtEndian>

PixmapDoNotificador pixmapDoNotificador(const QImage& imagem) {
    const QImage argb = imagem.convertToFormat(QImage::Format_ARGB32);
    PixmapDoNotificador pixmap{argb.width(), argb.height(), QByteArray(argb.width() * argb.height() * 4, '\0')};
    auto* destino = reinterpret_cast<uchar*>(pixmap.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* linha = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, destino += 4) qToBigEndian<quint32>(linha[x], destino);
    }
    return pixmap;
}

void registrarTiposDoNotificador() {
    qDBusRegisterMetaType<PixmapDoNotificador>();
    qDBusRegisterMetaType<PixmapsDoNotificador>();
    qDBusRegisterMetaType<DicaDoNotificador>();
    qDBusRegisterMetaType<ItemDoMenuExportado>();
    qDBusRegisterMetaType<PropriedadesDoMenuExportado>();
    qDBusRegisterMetaType<ListaDePropriedadesDoMenu>();
    qDBusRegisterMetaType<EventoDoMenuExportado>();
    qDBusRegisterMetaType<EventosDoMenuExportado>();
}

QDBusArgument& operator<<(QDBusArgument& saida, const PixmapDoNotificador& valor) {
    saida.beginStructure();
    saida << valor.largura << valor.altura << valor.pixels;
    saida.endStructure();
    return saida;
}

const QDBusArgument& operator>>(const QDBusArgument& entrada, PixmapDoNotificador& valor) {
    entrada.beginStructure();
    entrada >> valor.largura >> valor.altura >> valor.pixels;
    entrada.endStructure();
    return entrada;
}

QDBusArgument& operator<<(QDBusArgument& saida, const DicaDoNotificador& valor) {
    saida.beginStructure();
    saida << valor.icone << valor.imagens << valor.titulo << valor.texto;
    saida.endStructure();
    return saida;
}

const QDBusArgument& operator>>(const QDBusArgument& entrada, DicaDoNotificador& valor) {
    entrada.beginStructure();
    entrada >> valor.icone >> valor.imagens >> valor.titulo >> valor.texto;
    entrada.endStructure();
    return entrada;
}

// Children travel as variants so that the layout can nest to any depth.
QDBusArgument& operator<<(QDBusArgument& saida, const ItemDoMenuExportado& valor) {
    saida.beginStructure();
    saida << valor.id << valor.propriedades;
    saida.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const ItemDoMenuExportado& filho : valor.filhos) saida << QDBusVariant(QVariant::fromValue(filho));
    saida.endArray();
    saida.endStructure();
    return saida;
}

const QDBusArgument& operator>>(const QDBusArgument& entrada, ItemDoMenuExportado& valor) {
    entrada.beginStructure();
    entrada >> valor.id >> valor.propriedades;
    valor.filhos.clear();
    entrada.beginArray();
    while (!entrada.atEnd()) {
        QDBusVariant filho;
        entrada >> filho;
        valor.filhos.append(qdbus_cast<ItemDoMenuExportado>(filho.variant()));
    }
    entrada.endArray();
    entrada.endStructure();
    return entrada;
}

QDBusArgument& operator<<(QDBusArgument& saida, const PropriedadesDoMenuExportado& valor) {
    saida.beginStructure();
    saida << valor.id << valor.propriedades;
    saida.endStructure();
    return saida;
}

const QDBusArgument& operator>>(const QDBusArgument& entrada, PropriedadesDoMenuExportado& valor) {
    entrada.beginStructure();
    entrada >> valor.id >> valor.propriedades;
    entrada.endStructure();
    return entrada;
}

QDBusArgument& operator<<(QDBusArgument& saida, const EventoDoMenuExportado& valor) {
    saida.beginStructure();
    saida << valor.id << valor.tipo << valor.dados << valor.instante;
    saida.endStructure();
    return saida;
}

const QDBusArgument& operator>>(const QDBusArgument& entrada, EventoDoMenuExportado& valor) {
    entrada.beginStructure();
    entrada >> valor.id >> valor.tipo >> valor.dados >> valor.instante;
    entrada.endStructure();
    return entrada;
}
