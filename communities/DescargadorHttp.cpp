/*
 * Runs GET requests on a worker thread that owns a libcurl multi handle. pedir and cancelar only
 * touch a mutex-guarded queue and atomic counters, then wake the loop. On each pass the loop takes
 * the queue, drops transfers of an older generation, starts new easy handles, drives the transfers
 * and emits `terminado` for each one that ends and is still current. Destruction sets the stop
 * flag, wakes the loop, joins it and frees the multi handle last.
 */
#include "DescargadorHttp.h"
#include <curl/curl.h>
#include <map>
#include <memory>
#include <mutex>

namespace {
void iniciarCurl() {
    static std::once_flag una;
    // call_once makes the global libcurl setup run once per process, before the first multi
    // handle.
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transferencia {
    int id = 0;
    unsigned generacion = 0;
    QByteArray cuerpo;
    bool demasiado = false;
};

// libcurl write callback: libcurl passes the size argument as 1, so `n` is the byte count.
// Returning fewer bytes than given aborts the transfer. Example: with 16 MiB minus 10 bytes
// buffered, a 20-byte chunk sets `demasiado` and the answer is reported with correcto false.
size_t escribir(char* datos, size_t, size_t n, void* destino) {
    auto* t = static_cast<Transferencia*>(destino);
    if (t->cuerpo.size() + qsizetype(n) > DescargadorHttp::kMaximoRespuesta) {
        t->demasiado = true;
        return 0;   // ends the transfer with CURLE_WRITE_ERROR
    }
    t->cuerpo.append(datos, qsizetype(n));
    return n;
}
}  // namespace

DescargadorHttp::DescargadorHttp(QObject* parent) : QObject(parent) {
    iniciarCurl();
    CURLM* multi = curl_multi_init();
    // A few connections per host at once, so that one slow answer does not hold the others.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 12L);
    multi_ = multi;
    // The thread starts only after `multi_` is set, because the loop reads it at once.
    hilo_ = std::thread([this] { bucle(); });
}

DescargadorHttp::~DescargadorHttp() {
    // The stop flag is set before the wakeup so the loop sees it when poll returns; the join comes
    // before the cleanup because the thread still uses the handle.
    parar_ = true;
    despertar();
    if (hilo_.joinable()) hilo_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int DescargadorHttp::pedir(const QString& url) {
    // The counter starts at 1 and is atomic, so ids from concurrent callers differ.
    const int id = siguiente_++;
    {
        std::lock_guard<std::mutex> g(m_);
        cola_.push_back({id, url.toStdString()});
    }
    ++pendientes_;
    despertar();
    return id;
}

void DescargadorHttp::cancelar() {
    {
        std::lock_guard<std::mutex> g(m_);
        // Only requests still queued are subtracted here; those already running are subtracted in
        // `quitar` when the loop drops them for their generation.
        pendientes_ -= int(cola_.size());
        cola_.clear();
        // Raised under the same lock as the queue, so the loop reads the emptied queue and the new
        // generation together.
        ++generacion_;
    }
    despertar();
}

void DescargadorHttp::despertar() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void DescargadorHttp::bucle() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transferencia>> activas;
    auto quitar = [&](CURL* e) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        activas.erase(e);
        --pendientes_;
    };
    while (!parar_) {
        std::deque<Pedido> nuevos;
        unsigned generacion;
        {
            std::lock_guard<std::mutex> g(m_);
            // The swap takes every queued request at once and leaves the queue empty for callers.
            nuevos.swap(cola_);
            generacion = generacion_;
        }
        // Transfers of a cancelled generation go without an answer.
        for (auto it = activas.begin(); it != activas.end();) {
            // The iterator is advanced before `quitar` erases the entry it pointed to.
            CURL* e = (it++)->first;
            if (activas[e]->generacion != generacion) quitar(e);
        }
        for (const Pedido& p : nuevos) {
            CURL* e = curl_easy_init();
            if (!e) {
                --pendientes_;
                // A handle that cannot be created is answered at once as a failure with status 0.
                emit terminado(p.id, 0, {}, false);
                continue;
            }
            auto t = std::make_unique<Transferencia>();
            t->id = p.id;
            t->generacion = generacion;
            curl_easy_setopt(e, CURLOPT_URL, p.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects are also limited to http and https.
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 20L);
            curl_easy_setopt(e, CURLOPT_TIMEOUT, 60L);
            // An empty string lets curl offer every encoding it supports and decode the answer
            // itself.
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(e, CURLOPT_USERAGENT, "TornaVela/" "0.1");
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &escribir);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            activas.emplace(e, std::move(t));
            curl_multi_add_handle(multi, e);
        }
        int corriendo = 0;
        curl_multi_perform(multi, &corriendo);
        int quedan = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &quedan)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            const CURLcode resultado = msg->data.result;
            long estado = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &estado);
            Transferencia& t = *activas[e];
            const int id = t.id;
            // This compares with the live generation, not the copy taken at the top of the pass,
            // so a cancel made during this pass also suppresses the answer.
            const bool vigente = t.generacion == generacion_;
            const QByteArray cuerpo = std::move(t.cuerpo);
            const bool correcto = resultado == CURLE_OK && !t.demasiado;
            quitar(e);
            if (vigente && !parar_) emit terminado(id, int(estado), cuerpo, correcto);
        }
        if (parar_) break;
        // Waits up to one second for socket activity or a wakeup from pedir, cancelar or the
        // destructor.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!activas.empty()) quitar(activas.begin()->first);
}
