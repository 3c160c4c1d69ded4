#pragma once
// HTTP(S) GET requests made off the user-interface thread: a worker thread of its own runs
// every transfer at once with libcurl (multi interface), with curl's default certificate
// checks, and each answer comes back as the signal `terminado`, delivered on the thread the
// downloader lives in (queued). Only http and https addresses are followed.
//
// The addresses may carry service keys: nothing here logs or shows them.
//
// Destroying the downloader (or `cancelar`) stops every transfer at once: no answer of a
// cancelled request is delivered afterwards.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class DescargadorHttp : public QObject {
    Q_OBJECT
public:
    explicit DescargadorHttp(QObject* parent = nullptr);
    ~DescargadorHttp() override;

    // Queues a GET of the address; returns the request's number (never 0). Any thread.
    int pedir(const QString& url);
    // Drops every request not answered yet. Any thread.
    void cancelar();
    // Requests asked for and not answered (or dropped) yet.
    int pendientes() const { return pendientes_.load(); }

    // Longest answer taken; a longer one ends as a failure.
    static constexpr qsizetype kMaximoRespuesta = 16 * 1024 * 1024;

signals:
    // correcto: the transfer ended without a network error (estadoHttp is then the server's
    // status, 200 for a good answer).
    void terminado(int id, int estadoHttp, const QByteArray& cuerpo, bool correcto);

private:
    struct Pedido {
        int id;
        std::string url;
    };
    void bucle();
    void despertar();

    std::thread hilo_;
    mutable std::mutex m_;
    std::deque<Pedido> cola_;
    void* multi_ = nullptr;                // CURLM*
    std::atomic<bool> parar_{false};
    std::atomic<unsigned> generacion_{0};  // raised by cancelar
    std::atomic<int> pendientes_{0};
    std::atomic<int> siguiente_{1};
};
