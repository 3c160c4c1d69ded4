#pragma once
// The company's logo as the reports print it: 220 pixels wide, its proportions kept, saved
// as a bitmap and as a JPEG in the program folder.
#include <QSize>
#include <QString>
#include <stdexcept>

inline constexpr int kAnchoLogo = 220;

// A picture file that cannot be read (or a converted logo that cannot be written); the
// message names the file, and the logo stays as it was.
class ErrorLogo : public std::runtime_error {
public:
    explicit ErrorLogo(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString& mensaje() const { return mensaje_; }
private:
    QString mensaje_;
};

// 220 wide; height := height x 220 / width, truncated (at least one pixel, for a picture
// so wide that the division gives none). Narrower pictures are enlarged.
QSize TamanoLogo(const QSize& original);

// Loads the picture, scales it (TamanoLogo), writes it as "logo.bmp" and, converted, as
// "logo.jpg" in `carpeta` (CarpetaPrograma when empty) and returns the JPEG's path.
// Throws ErrorLogo.
QString GuardarLogo(const QString& fichero, const QString& carpeta = {});
