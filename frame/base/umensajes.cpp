/*
 * Builds and runs the program's message dialog. MostrarMensaje decides who answers: an installed
 * responder first, then, while the session ends, the fixed answer of RespuestaFinDeSesion written
 * to the warning output, and only otherwise a modal TfrmMensajes set up by Preparar. Inside the
 * dialog each button closes it with its modal result. An event filter on the memo and the buttons
 * sends Enter and Esc to the dialog's own key handler, and reject is empty, so only a button or
 * TerminarPorFinDeSesion ends it.
 */
#include "umensajes.h"
#include "Pantalla.h"
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A function-local static, so the responder exists on first use and every function here shares the
// same one; an empty std::function means no responder.
RespondedorMensajes& respondedor() {
    static RespondedorMensajes r;
    return r;
}

const char* const kCaptionSinTipo = "Esperando acción del usuario";

QLabel* nuevaImagen(QWidget* padre, QStyle::StandardPixmap cual) {
    auto* l = new QLabel(padre);
    l->setPixmap(padre->style()->standardIcon(cual, nullptr, padre).pixmap(48, 48));
    l->setFixedSize(56, 56);
    l->setAlignment(Qt::AlignCenter);
    // Every picture starts hidden; Preparar shows at most one, chosen by the message kind.
    l->hide();
    return l;
}

QPushButton* nuevoBoton(QWidget* padre, const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Reached by mouse, by its accelerator, by the tab key and by Enter. A focused button is
    // drawn as the default one, so the user sees what Enter will press.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(true);
    // No button is default at first: showEvent makes one the default once Preparar has decided
    // which buttons are visible.
    b->setDefault(false);
    b->setMinimumWidth(90);
    b->hide();
    return b;
}

bool esIntro(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }
}  // namespace

namespace {
bool gFinDeSesion = false;
}

void AvisarFinDeSesion(bool terminando) { gFinDeSesion = terminando; }
bool FinDeSesion() { return gFinDeSesion; }

// No is checked first, so a confirmation is never answered Si on the user's behalf. Example:
// bmSi|bmNo gives mrNo (7), bmSi|bmOk gives mrOk (1), bmSi alone gives mrSi (6), and a mask with
// none of these gives mrOk.
int RespuestaFinDeSesion(int botones) {
    if (botones & (bmNo | bmNo2)) return mrNo;
    if (botones & bmOk) return mrOk;
    if (botones & bmSi) return mrSi;
    return mrOk;
}

namespace {
// Writes the text on one line together with the chosen result, then returns that result.
int ResponderSinUsuario(const QString& texto, int botones) {
    const int r = RespuestaFinDeSesion(botones);
    qWarning("%s [%d]", qUtf8Printable(TfrmMensajes::TextoSinSaltos(texto)), r);
    return r;
}
}

// The mask is rebuilt from the buttons visible now, so the answer matches what the dialog offers;
// the No button is reported as bmNo whether Preparar got bmNo or bmNo2.
void TfrmMensajes::TerminarPorFinDeSesion() {
    int botones = 0;
    if (!bYes->isHidden()) botones |= bmSi;
    if (!bNo->isHidden()) botones |= bmNo;
    if (!bOk->isHidden()) botones |= bmOk;
    done(ResponderSinUsuario(edLibro->toPlainText(), botones));
}

void InstalarRespondedorMensajes(RespondedorMensajes r) { respondedor() = std::move(r); }
void QuitarRespondedorMensajes() { respondedor() = nullptr; }
RespondedorMensajes RespondedorMensajesActual() { return respondedor(); }

TfrmMensajes::TfrmMensajes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmMensajes"));
    setWindowTitle(QString::fromUtf8(kCaptionSinTipo));
    setModal(true);

    lbTitulo = new QLabel(QStringLiteral("TornaVela"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f(QStringLiteral("URW Chancery L"));
    f.setStyleHint(QFont::Cursive);
    f.setPointSize(20);
    f.setBold(true);
    f.setItalic(true);
    lbTitulo->setFont(f);
    lbTitulo->setStyleSheet(QStringLiteral("color: #1F4E79;"));

    imgInformacion = nuevaImagen(this, QStyle::SP_MessageBoxInformation);
    imgAtencion = nuevaImagen(this, QStyle::SP_MessageBoxWarning);
    imgPregunta = nuevaImagen(this, QStyle::SP_MessageBoxQuestion);
    imgError = nuevaImagen(this, QStyle::SP_MessageBoxCritical);

    edLibro = new QPlainTextEdit(this);
    edLibro->setObjectName(QStringLiteral("edLibro"));
    edLibro->setReadOnly(true);
    edLibro->setFrameShape(QFrame::NoFrame);
    edLibro->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Click focus only: Tab moves between the buttons and never stops on the memo.
    edLibro->setFocusPolicy(Qt::ClickFocus);
    edLibro->viewport()->setAutoFillBackground(false);
    edLibro->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    edLibro->setMinimumSize(340, 90);

    bYes = nuevoBoton(this, QStringLiteral("&Si"), "bYes");
    bOk = nuevoBoton(this, QStringLiteral("&Ok"), "bOk");
    bNo = nuevoBoton(this, QStringLiteral("&No"), "bNo");
    connect(bYes, &QPushButton::clicked, this, [this] { done(mrSi); });
    connect(bOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(bNo, &QPushButton::clicked, this, [this] { done(mrNo); });

    auto* imagenes = new QVBoxLayout;
    for (QLabel* l : {imgInformacion, imgAtencion, imgPregunta, imgError}) imagenes->addWidget(l);
    imagenes->addStretch();
    auto* centro = new QHBoxLayout;
    centro->addLayout(imagenes);
    centro->addWidget(edLibro, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bYes);
    botones->addWidget(bOk);
    botones->addWidget(bNo);
    botones->addStretch();
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lbTitulo, 0, Qt::AlignHCenter);
    todo->addLayout(centro, 1);
    todo->addLayout(botones);
    resize(460, 230);

    // Enter and Esc reach the focused child first (a read-only memo passes them on, a button
    // would take Enter as a click): the dialog decides for all of them.
    for (QWidget* w : {static_cast<QWidget*>(edLibro), static_cast<QWidget*>(bYes),
                       static_cast<QWidget*>(bOk), static_cast<QWidget*>(bNo)})
        w->installEventFilter(this);
}

// Example: "Line one\r\nline two" becomes "Line oneline two"; nothing is put where the break was.
QString TfrmMensajes::TextoSinSaltos(const QString& texto) {
    QString t = texto;
    t.remove('\r');
    t.remove('\n');
    return t;
}

void TfrmMensajes::Preparar(const QString& texto, int tipo, int botones) {
    // A mask without any button would leave a dialog that nothing can close.
    if ((botones & (bmSi | bmNo | bmOk | bmNo2)) == 0) botones = bmOk;
    // bmNo and bmNo2 both show the same No button, which answers mrNo.
    bYes->setVisible(botones & bmSi);
    bNo->setVisible(botones & (bmNo | bmNo2));
    bOk->setVisible(botones & bmOk);

    edLibro->clear();
    edLibro->setPlainText(TextoSinSaltos(texto));

    for (QLabel* l : {imgInformacion, imgAtencion, imgPregunta, imgError}) l->hide();
    switch (tipo) {
    case tmAtencion:
        setWindowTitle(QStringLiteral("Atención"));
        imgAtencion->show();
        break;
    case tmError:
        setWindowTitle(QStringLiteral("Error"));
        imgError->show();
        break;
    case tmInformacion:
        setWindowTitle(QStringLiteral("Información"));
        imgInformacion->show();
        break;
    case tmConfirmacion:
        setWindowTitle(QStringLiteral("Se necesita confirmación"));
        imgPregunta->show();
        break;
    default:
        setWindowTitle(QString::fromUtf8(kCaptionSinTipo));
        break;
    }
}

void TfrmMensajes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarEnPantalla(this);
    // The default is set here, after Preparar, so the focus and the default look go to the first
    // button the current mask leaves visible.
    if (QPushButton* b = BotonPorDefecto()) {
        b->setDefault(true);
        b->setFocus(Qt::OtherFocusReason);
    }
}

QPushButton* TfrmMensajes::BotonPorDefecto() const {
    // The default answer: "&Si" when it is offered, else "&Ok", else "&No".
    for (QPushButton* b : {bYes, bOk, bNo})
        if (!b->isHidden()) return b;
    return nullptr;
}

// Returning true stops Enter and Esc at the filter, so a focused button never takes Enter as its
// own click; keyPressEvent then decides once for the whole dialog.
bool TfrmMensajes::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (esIntro(k->key()) || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmMensajes::keyPressEvent(QKeyEvent* e) {
    if (esIntro(e->key())) {
        // Enter presses the focused button; with the focus elsewhere, the default answer.
        auto* b = qobject_cast<QPushButton*>(focusWidget());
        // The focus may rest on the memo after a click, or on a button that is hidden; then the
        // default answer is pressed instead.
        if (!b || b->isHidden() || (b != bYes && b != bOk && b != bNo)) b = BotonPorDefecto();
        if (b) b->click();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Esc is accepted and dropped: the dialog has no cancel answer to return.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// With reject empty, exec returns only a result that a button or TerminarPorFinDeSesion passes to
// done.
void TfrmMensajes::reject() {}

int MostrarMensaje(const QString& texto, int tipo, int botones) {
    if (respondedor()) {
        // Copy: the responder may install another one while it answers.
        RespondedorMensajes r = respondedor();
        return r(TfrmMensajes::TextoSinSaltos(texto), tipo, botones);
    }
    // Checked after the responder, so an installed responder still answers during a session end.
    if (gFinDeSesion) return ResponderSinUsuario(texto, botones);
    TfrmMensajes dlg;
    dlg.Preparar(texto, tipo, botones);
    CentrarAntesDeMostrar(&dlg);
    return dlg.exec();
}
