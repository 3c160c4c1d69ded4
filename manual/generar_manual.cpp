// Renders the user's manual, written in Markdown, to a PDF of A4 pages numbered at the foot:
//   generar_manual manual.md manual.pdf
// Ends with 1 and a message on the error output when the source cannot be read or the PDF
// cannot be written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: generar_manual manual.md manual.pdf\n");
        return 1;
    }
    const QString origen = QString::fromLocal8Bit(argv[1]);
    const QString destino = QString::fromLocal8Bit(argv[2]);
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se puede leer %s: %s\n", argv[1], qPrintable(f.errorString()));
        return 1;
    }
    QTextDocument doc;
    QFont letra(QStringLiteral("DejaVu Sans"));
    letra.setPointSize(10);
    doc.setDefaultFont(letra);
    doc.setMarkdown(QString::fromUtf8(f.readAll()));

    QDir().mkpath(QFileInfo(destino).absolutePath());
    const QString temporal = destino + QStringLiteral(".tmp");
    {
        QPdfWriter pdf(temporal);
        pdf.setTitle(QStringLiteral("TornaVela - Manual de usuario"));
        pdf.setCreator(QStringLiteral("TornaVela"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        doc.print(&pdf);
    }
    QFile::remove(destino);
    if (QFileInfo(temporal).size() == 0 || !QFile::rename(temporal, destino)) {
        std::fprintf(stderr, "no se puede escribir %s\n", argv[2]);
        QFile::remove(temporal);
        return 1;
    }
    return 0;
}
