// The yardstick for Aerolume's resident memory: a plain Qt Widgets window of the same size
// holding a dozen labels, left running like the application.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication aplicativo(argc, argv);
    QWidget janela;
    janela.resize(440, 560);
    janela.setWindowTitle("Janela com rótulos");
    auto* coluna = new QVBoxLayout(&janela);
    for (int i = 1; i <= 12; ++i) coluna->addWidget(new QLabel(QStringLiteral("Rótulo %1: 2.150 RPM").arg(i)));
    janela.show();
    return aplicativo.exec();
}
