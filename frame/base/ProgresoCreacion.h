#pragma once
// The creation of new, empty databases at a first start (Tdm::AbrirBasesDatos) shows the
// progress window with one detail line per step: each database, then each group of the schema
// with its first rows. Each line shows before its step begins.
#include <QString>
#include <functional>

// Told each step as it begins, once the window shows it (for the tests that look at it); an
// empty function stops it.
void ObservarCreacionBases(std::function<void(const QString& paso)> observador);
