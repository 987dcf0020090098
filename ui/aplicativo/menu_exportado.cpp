#include "ui/aplicativo/menu_exportado.h"

#include <QAction>
#include <QGuiApplication>

namespace {

// dbusmenu marks mnemonics with '_' where Qt uses '&'.
QString rotulo(const QString& texto) {
    QString saida;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'&' && i + 1 < texto.size()) {
            saida += texto[++i] == u'&' ? QStringLiteral("&") : QStringLiteral("_") + texto[i];
        } else if (c == u'_') {
            saida += QStringLiteral("__");
        } else {
            saida += c;
        }
    }
    return saida;
}

}  // namespace

MenuExportado::MenuExportado(QObject* dono) : QDBusAbstractAdaptor(dono) {}

QString MenuExportado::direcaoDoTexto() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

bool MenuExportado::existe(int id) const { return menu_ && id >= 0 && id <= menu_->actions().size(); }

QVariantMap MenuExportado::propriedades(int id, const QStringList& nomes) const {
    QVariantMap todas;
    if (id == 0) {
        todas.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (existe(id)) {
        const QAction* acao = menu_->actions().at(id - 1);
        if (acao->isSeparator()) {
            todas.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            todas.insert(QStringLiteral("label"), rotulo(acao->text()));
            todas.insert(QStringLiteral("enabled"), acao->isEnabled());
        }
        todas.insert(QStringLiteral("visible"), acao->isVisible());
    }
    if (nomes.isEmpty()) return todas;
    QVariantMap pedidas;
    for (const QString& nome : nomes)
        if (todas.contains(nome)) pedidas.insert(nome, todas.value(nome));
    return pedidas;
}

// The layout never changes, so its revision stays 1. An unknown entry comes back with no
// properties and no children.
uint MenuExportado::GetLayout(int pai, int profundidade, const QStringList& nomes, ItemDoMenuExportado& leiaute) {
    leiaute = {pai, propriedades(pai, nomes), {}};
    if (pai == 0 && profundidade != 0)
        for (int id = 1; id <= menu_->actions().size(); ++id) leiaute.filhos.append({id, propriedades(id, nomes), {}});
    return 1;
}

QList<PropriedadesDoMenuExportado> MenuExportado::GetGroupProperties(const QList<int>& ids, const QStringList& nomes) {
    QList<PropriedadesDoMenuExportado> lista;
    const int quantos = menu_ ? static_cast<int>(menu_->actions().size()) : -1;
    for (int id = 0; id <= quantos; ++id)
        if (ids.isEmpty() || ids.contains(id)) lista.append({id, propriedades(id, nomes)});
    return lista;
}

QDBusVariant MenuExportado::GetProperty(int id, const QString& nome) {
    return QDBusVariant(propriedades(id, {nome}).value(nome));
}

// The action runs after the reply has gone: it may quit or open the window.
bool MenuExportado::clicar(int id, const QString& tipo) {
    if (!existe(id)) return false;
    if (id == 0 || tipo != QLatin1String("clicked")) return true;
    QAction* acao = menu_->actions().at(id - 1);
    if (acao->isEnabled() && !acao->isSeparator()) QMetaObject::invokeMethod(acao, &QAction::trigger, Qt::QueuedConnection);
    return true;
}

void MenuExportado::Event(int id, const QString& tipo, const QDBusVariant&, uint) { clicar(id, tipo); }

QList<int> MenuExportado::EventGroup(const QList<EventoDoMenuExportado>& eventos) {
    QList<int> desconhecidos;
    for (const EventoDoMenuExportado& evento : eventos)
        if (!clicar(evento.id, evento.tipo)) desconhecidos.append(evento.id);
    return desconhecidos;
}

bool MenuExportado::AboutToShow(int) { return false; }

QList<int> MenuExportado::AboutToShowGroup(const QList<int>& ids, QList<int>& idsDesconhecidos) {
    for (const int id : ids)
        if (!existe(id)) idsDesconhecidos.append(id);
    return {};
}
