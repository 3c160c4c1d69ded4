#pragma once
// The one error type of the data layer: carries the server's own message text and codes.
#include <QString>
#include <stdexcept>
#include <vector>

class ErrorBD : public std::runtime_error {
public:
    ErrorBD(const QString& mensaje, std::vector<intptr_t> codigos = {}, int sqlcode = 0);

    // The server's message, as the user sees it after the window's own text.
    const QString& mensaje() const { return mensaje_; }
    const std::vector<intptr_t>& codigos() const { return codigos_; }
    int sqlcode() const { return sqlcode_; }
    bool tieneCodigo(intptr_t gdscode) const;

    bool esConflictoBloqueo() const;   // update conflict / lock conflict (no wait)
    bool esClaveAjena() const;         // foreign key violation
    bool esClaveUnica() const;         // unique or primary key violation
    bool esExcepcionUsuario() const;   // a procedure's EXCEPTION

private:
    QString mensaje_;
    std::vector<intptr_t> codigos_;
    int sqlcode_;
};
