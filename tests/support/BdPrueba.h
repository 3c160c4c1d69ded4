#pragma once
// Fixture: every test gets fresh main and reports databases, copied from template databases
// that are built from the schema once per test binary (and kept between runs while the
// schema scripts stay the same). The global data module `dm` points at them while the test
// runs. The program's folders and language are those of the process's start whenever a
// test begins (main.cpp): a test that needs a folder (CarpetaBase, CarpetaPrograma) sets it,
// usually to carpeta().
#include "Money.h"
#include "moduloDatos.h"
#include <QVariantList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class BdPrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Folder of this test (holds DATOS/ and anything the test writes).
    QString carpeta() const { return dir_->path(); }
    // A second data module on the same files (another workstation), opened on demand.
    // Note that the in-process engine shares the files within this process.
    Tdm& otroPuesto();
    // Commit-retaining on the shared transaction.
    void commit() { dm->transacion.commitRetaining(); }
    // One value of a one-row select.
    QVariant valor(const QString& sql);

    // Statements with their parameters given in order as :p1, :p2 ..., on this workstation's
    // data module unless another is named.
    void ejecutar(const QString& sql, const QVariantList& p = {}, Tdm& m = *dm);
    // The first column of the first row, or nothing.
    QVariant uno(const QString& sql, const QVariantList& p = {}, Tdm& m = *dm);
    int contar(const QString& sql, const QVariantList& p = {}, Tdm& m = *dm) { return uno(sql, p, m).toInt(); }
    Money dinero(const QString& sql, const QVariantList& p = {}, Tdm& m = *dm);
    static QVariant M(const char* s) { return QVariant::fromValue(Money::of(s)); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Tdm> dm_;
    std::unique_ptr<Tdm> otro_;
};

// A database made by an earlier program, from a backup kept among the tests (gbak, gzipped)
// under tests/support/bases/: restored into `fichero` as that program left it.
void RestaurarBaseAnterior(const QString& copia, const QString& fichero);

// Binds values in order to :p1, :p2 ... of a statement.
void EnlazarEnOrden(Consulta& q, const QVariantList& p);

namespace BdPruebaPlantilla {
// A short fingerprint of the schema's scripts and routines: it changes whenever one does.
QString huellaEsquema();
// Folder holding DATOS/ with the template databases for this binary (built on first use).
QString carpetaPlantilla();
// Copies the template databases into DATOS/ of the folder.
void CopiarPlantilla(const QString& carpeta);
// A copy of the template databases in DATOS/ of the folder, opened by the data module given
// (which becomes dm): for benchmarks and tools that build their own data.
void AbrirCopiaEn(Tdm& d, const QString& carpeta);
// The same, opened by a data module of its own.
std::unique_ptr<Tdm> AbrirCopia(const QString& carpeta);
}
