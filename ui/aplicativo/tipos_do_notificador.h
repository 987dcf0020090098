// The structured values that a StatusNotifier item and its exported menu carry over D-Bus,
// with their marshalling. Registered with Qt's D-Bus type system once, before the first
// object that uses them is exported.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One picture of an icon, a(iiay)'s element: ARGB32 pixels in network byte order.
struct PixmapDoNotificador {
    int largura = 0;
    int altura = 0;
    QByteArray pixels;
};
using PixmapsDoNotificador = QList<PixmapDoNotificador>;

// The item's tooltip, (sa(iiay)ss): an icon (none here), a title and a longer text.
struct DicaDoNotificador {
    QString icone;
    PixmapsDoNotificador imagens;
    QString titulo;
    QString texto;
};

// A menu entry and, recursively, its children, as com.canonical.dbusmenu lays them out:
// (ia{sv}av), each child a variant holding the same structure.
struct ItemDoMenuExportado {
    int id = 0;
    QVariantMap propriedades;
    QList<ItemDoMenuExportado> filhos;
};

// An entry's properties without its children, (ia{sv}).
struct PropriedadesDoMenuExportado {
    int id = 0;
    QVariantMap propriedades;
};
using ListaDePropriedadesDoMenu = QList<PropriedadesDoMenuExportado>;

// A host's click, hover or other event on an entry, (isvu).
struct EventoDoMenuExportado {
    int id = 0;
    QString tipo;
    QDBusVariant dados;
    uint instante = 0;
};
using EventosDoMenuExportado = QList<EventoDoMenuExportado>;

Q_DECLARE_METATYPE(PixmapDoNotificador)
Q_DECLARE_METATYPE(DicaDoNotificador)
Q_DECLARE_METATYPE(ItemDoMenuExportado)
Q_DECLARE_METATYPE(PropriedadesDoMenuExportado)
Q_DECLARE_METATYPE(EventoDoMenuExportado)

// The image as the item's pictures, at its own size.
PixmapDoNotificador pixmapDoNotificador(const QImage& imagem);

void registrarTiposDoNotificador();

QDBusArgument& operator<<(QDBusArgument& saida, const PixmapDoNotificador& valor);
const QDBusArgument& operator>>(const QDBusArgument& entrada, PixmapDoNotificador& valor);
QDBusArgument& operator<<(QDBusArgument& saida, const DicaDoNotificador& valor);
const QDBusArgument& operator>>(const QDBusArgument& entrada, DicaDoNotificador& valor);
QDBusArgument& operator<<(QDBusArgument& saida, const ItemDoMenuExportado& valor);
const QDBusArgument& operator>>(const QDBusArgument& entrada, ItemDoMenuExportado& valor);
QDBusArgument& operator<<(QDBusArgument& saida, const PropriedadesDoMenuExportado& valor);
const QDBusArgument& operator>>(const QDBusArgument& entrada, PropriedadesDoMenuExportado& valor);
QDBusArgument& operator<<(QDBusArgument& saida, const EventoDoMenuExportado& valor);
const QDBusArgument& operator>>(const QDBusArgument& entrada, EventoDoMenuExportado& valor);
