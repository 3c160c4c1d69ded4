#pragma once
// A small XML tree for the parts of a word-processor package: read with QXmlStreamReader
// and written back with QXmlStreamWriter, keeping every text node (blanks included) and the
// prefixes exactly as the package writes them ("w:p", "w:t"), so that a part comes out as it
// went in except for what the merge changes.
// A document may nest as deep as whoever wrote it likes: no walk over the tree recurses
// (copying, searching, writing and destroying go by explicit stacks), so depth costs memory,
// never the thread's stack.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

struct NodoXml {
    NodoXml() = default;
    NodoXml(const NodoXml&) = delete;
    NodoXml& operator=(const NodoXml&) = delete;
    ~NodoXml();   // takes the descendants apart level by level

    bool esTexto = false;
    QString nombre;                               // qualified name of an element
    QList<QPair<QString, QString>> atributos;     // namespace declarations included
    QString texto;                                // content of a text node
    NodoXml* padre = nullptr;
    std::vector<std::unique_ptr<NodoXml>> hijos;

    static std::unique_ptr<NodoXml> elemento(const QString& nombre);
    static std::unique_ptr<NodoXml> nodoTexto(const QString& texto);

    QString atributo(const QString& nombre) const;
    bool tieneAtributo(const QString& nombre) const;
    void ponerAtributo(const QString& nombre, const QString& valor);

    NodoXml* hijo(const QString& nombre) const;   // first child element of that name
    int indice() const;                           // position among the parent's children
    // The nearest ancestor element of that name (not this node); nullptr when none.
    NodoXml* ancestro(const QString& nombre) const;
    // Text of all descendant text nodes.
    QString textoInterior() const;

    std::unique_ptr<NodoXml> clonar() const;
    NodoXml* anadir(std::unique_ptr<NodoXml> n);
    NodoXml* insertar(int posicion, std::unique_ptr<NodoXml> n);
    // Takes this node out of its parent and hands it over.
    std::unique_ptr<NodoXml> separar();
    // Descendant elements of that name in document order.
    void buscar(const QString& nombre, std::vector<NodoXml*>& salida);
};

// How a walk goes on after visiting a node.
enum class PasoXml { Entrar, Saltar, Parar };

// Visits the descendants of `raiz` (not `raiz` itself) in document order; `visitar(n)` says
// whether to go into n's children, to pass over them, or to stop. The tree must not change
// during the walk.
template <class Nodo, class Visita>
void RecorrerXml(Nodo* raiz, Visita&& visitar) {
    std::vector<std::pair<Nodo*, size_t>> pila{{raiz, 0}};
    while (!pila.empty()) {
        auto& [n, i] = pila.back();
        if (i >= n->hijos.size()) {
            pila.pop_back();
            continue;
        }
        Nodo* h = n->hijos[i++].get();
        switch (visitar(h)) {
        case PasoXml::Entrar: pila.push_back({h, 0}); break;
        case PasoXml::Saltar: break;
        case PasoXml::Parar: return;
        }
    }
}

// The document node (an unnamed element holding the root element). Throws std::runtime_error
// with the reader's message when the text is not well-formed XML.
std::unique_ptr<NodoXml> LeerXml(const QByteArray& xml);
QByteArray EscribirXml(const NodoXml& documento);
