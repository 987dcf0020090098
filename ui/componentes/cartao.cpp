#include "ui/componentes/cartao.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/componentes/faixas.h"
#include "ui/componentes/fontes.h"
#include "ui/componentes/imagem_simbolo.h"
#include "ui/componentes/simbolos.h"

Cartao::Cartao(std::string_view titulo, std::initializer_list<std::string_view> simbolos, QWidget* pai)
    : QWidget(pai), valor_(rotulo("—", 17, QFont::DemiBold)) {
    auto* tituloRotulo = rotulo(titulo, 11, QFont::Medium, CorSistema::rotuloSecundario);
    tituloRotulo->setObjectName("tituloCartao");

    auto* linhaTitulo = new QHBoxLayout;
    linhaTitulo->setSpacing(4);
    if (auto imagem = simbolo(simbolos, 11, QFont::DemiBold))
        linhaTitulo->addWidget(new ImagemSimbolo(*imagem, CorSistema::rotuloSecundario), 0, Qt::AlignVCenter);
    linhaTitulo->addWidget(tituloRotulo, 0, Qt::AlignVCenter);
    linhaTitulo->addStretch();

    valor_->setFont(fonteDigitos(17, QFont::DemiBold));
    valor_->definirElisao();

    // The right inset is a minimum: the column keeps its natural width at the leading edge.
    auto* coluna = new QVBoxLayout(this);
    coluna->setSpacing(4);
    coluna->setContentsMargins(12, 10, 8, 10);
    coluna->addLayout(linhaTitulo);
    coluna->addWidget(valor_, 0, Qt::AlignLeft);
}

// The only styling is a faint tint of the label colour, so it follows light and dark.
void Cartao::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor(CorSistema::rotulo, 0.06));
    // The rounded corners' rows hold many spans of partial coverage, hence narrow bands.
    desenharEmFaixas(p, rect(), 12, [&p, this] { p.drawRoundedRect(QRectF(rect()), 10, 10); });
}
