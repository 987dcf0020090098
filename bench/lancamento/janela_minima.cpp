// The yardstick for Aerolume's launch: the least a Qt Widgets program does to show a window
// of the same size. medicao_lancamento.cpp, linked in, reports when it is on screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication aplicativo(argc, argv);
    QWidget janela;
    janela.resize(440, 560);
    janela.setWindowTitle("Janela mínima");
    janela.show();
    return aplicativo.exec();
}
