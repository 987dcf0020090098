// The Mac's system symbols that Aerolume uses, drawn by us. An image is a template:
// its shape in black, tinted by whoever shows it.
#pragma once

#include <QFont>
#include <QImage>
#include <initializer_list>
#include <optional>
#include <string_view>

// The first of the names that is a known symbol, drawn at that point size and weight;
// none when no name is known or the list is empty.
std::optional<QImage> simbolo(std::initializer_list<std::string_view> nomes, double tamanho,
                              QFont::Weight peso = QFont::DemiBold);

// The template's shape filled with one colour.
QImage tingir(const QImage& molde, const QColor& cor);
