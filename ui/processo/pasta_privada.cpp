#include "ui/processo/pasta_privada.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

namespace {

// Opened without following a link, so the folder checked is the folder used.
bool tornarPrivada(const QByteArray& caminho, bool ajustarModo) {
    const int pasta = ::open(caminho.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pasta < 0) return false;
    struct stat info {};
    bool privada = ::fstat(pasta, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
    if (privada && (info.st_mode & 077) != 0) privada = ajustarModo && ::fchmod(pasta, 0700) == 0;
    ::close(pasta);
    return privada;
}

}  // namespace

QString pastaPrivada() {
    const QByteArray execucao = qgetenv("XDG_RUNTIME_DIR");
    if (execucao.startsWith('/') && tornarPrivada(execucao, false)) return QFile::decodeName(execucao);
    const QString propria = QDir::tempPath() + "/aerolume-" + QString::number(::getuid());
    const QByteArray caminho = QFile::encodeName(propria);
    ::mkdir(caminho.constData(), 0700);  // one that exists is checked like a new one
    return tornarPrivada(caminho, true) ? propria : QString();
}
