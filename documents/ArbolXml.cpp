/*
 * Holds an XML document as a tree of NodoXml. Each node owns its children through unique_ptr and
 * points back to its parent with a raw padre pointer. Qt's stream reader and writer read and write
 * the tree. Destruction, cloning and writing use explicit stacks instead of recursion, so deep
 * nesting does not deepen the call stack. LeerXml returns an unnamed root whose children are the
 * top-level elements. EscribirXml expects that same shape and writes only the root's children.
 */
#include "ArbolXml.h"
#include "TextosSistema.h"
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

NodoXml::~NodoXml() {
    // The children's children are moved up here before each child goes, so that no
    // destructor below this one ever has a child to destroy.
    std::vector<std::unique_ptr<NodoXml>> pendientes = std::move(hijos);
    while (!pendientes.empty()) {
        std::unique_ptr<NodoXml> n = std::move(pendientes.back());
        pendientes.pop_back();
        for (auto& h : n->hijos) pendientes.push_back(std::move(h));
        // Clearing drops the emptied pointers, so n's own destructor finds no children when it
        // runs at the end of this iteration.
        n->hijos.clear();
    }
}

std::unique_ptr<NodoXml> NodoXml::elemento(const QString& nombre) {
    auto n = std::make_unique<NodoXml>();
    n->nombre = nombre;
    return n;
}

std::unique_ptr<NodoXml> NodoXml::nodoTexto(const QString& texto) {
    auto n = std::make_unique<NodoXml>();
    n->esTexto = true;
    n->texto = texto;
    return n;
}

// The first match wins. A missing attribute gives an empty QString, which looks the same as an
// empty value; tieneAtributo tells the two apart.
QString NodoXml::atributo(const QString& nombre) const {
    for (const auto& a : atributos)
        if (a.first == nombre) return a.second;
    return {};
}

bool NodoXml::tieneAtributo(const QString& nombre) const {
    for (const auto& a : atributos)
        if (a.first == nombre) return true;
    return false;
}

// An existing name keeps its place in the list; a new name is appended at the end.
void NodoXml::ponerAtributo(const QString& nombre, const QString& valor) {
    for (auto& a : atributos)
        if (a.first == nombre) {
            a.second = valor;
            return;
        }
    atributos.append({nombre, valor});
}

// Gives the first element child with that name. Text nodes never match, and a missing child gives
// nullptr.
NodoXml* NodoXml::hijo(const QString& n) const {
    for (const auto& h : hijos)
        if (!h->esTexto && h->nombre == n) return h.get();
    return nullptr;
}

// Scans the parent's children in order; gives -1 for a node without a parent.
int NodoXml::indice() const {
    if (!padre) return -1;
    for (size_t i = 0; i < padre->hijos.size(); ++i)
        if (padre->hijos[i].get() == this) return int(i);
    return -1;
}

// The search starts at the parent, so the node itself never matches.
NodoXml* NodoXml::ancestro(const QString& n) const {
    for (NodoXml* p = padre; p; p = p->padre)
        if (p->nombre == n) return p;
    return nullptr;
}

// Concatenates the text nodes in the order RecorrerXml visits them; element names and attributes
// add nothing.
QString NodoXml::textoInterior() const {
    if (esTexto) return texto;
    QString s;
    RecorrerXml(this, [&](const NodoXml* n) {
        if (n->esTexto) s += n->texto;
        return PasoXml::Entrar;
    });
    return s;
}

namespace {
// Copies one node without its children and reserves room for them. anadir then sets each copy's
// parent.
std::unique_ptr<NodoXml> copiaSola(const NodoXml& o) {
    auto n = std::make_unique<NodoXml>();
    n->esTexto = o.esTexto;
    n->nombre = o.nombre;
    n->atributos = o.atributos;
    n->texto = o.texto;
    n->hijos.reserve(o.hijos.size());
    return n;
}
}  // namespace

std::unique_ptr<NodoXml> NodoXml::clonar() const {
    auto raiz = copiaSola(*this);
    // Each original node waiting with the copy its children go into.
    std::vector<std::pair<const NodoXml*, NodoXml*>> pila{{this, raiz.get()}};
    while (!pila.empty()) {
        // The pair is copied before pop_back, so original and copia stay valid after the element
        // is removed.
        const auto [original, copia] = pila.back();
        pila.pop_back();
        for (const auto& h : original->hijos) {
            NodoXml* c = copia->anadir(copiaSola(*h));
            // Only originals with children are pushed; leaf copies are complete once added.
            if (!h->hijos.empty()) pila.push_back({h.get(), c});
        }
    }
    return raiz;
}

NodoXml* NodoXml::anadir(std::unique_ptr<NodoXml> n) {
    n->padre = this;
    hijos.push_back(std::move(n));
    return hijos.back().get();
}

// posicion must lie from 0 to the number of children; the insert does not check it.
NodoXml* NodoXml::insertar(int posicion, std::unique_ptr<NodoXml> n) {
    n->padre = this;
    auto it = hijos.insert(hijos.begin() + posicion, std::move(n));
    return it->get();
}

std::unique_ptr<NodoXml> NodoXml::separar() {
    const int i = indice();
    if (i < 0) return nullptr;
    NodoXml* p = padre;
    // The pointer is moved out before erase, so the node survives its removal and is returned
    // detached.
    auto n = std::move(p->hijos[i]);
    p->hijos.erase(p->hijos.begin() + i);
    n->padre = nullptr;
    return n;
}

void NodoXml::buscar(const QString& n, std::vector<NodoXml*>& salida) {
    RecorrerXml(this, [&](NodoXml* h) {
        // Saltar skips text nodes; elements are entered so matches at every depth are collected.
        if (h->esTexto) return PasoXml::Saltar;
        if (h->nombre == n) salida.push_back(h);
        return PasoXml::Entrar;
    });
}

std::unique_ptr<NodoXml> LeerXml(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    // With namespace processing off, qualified names keep their prefixes as written.
    r.setNamespaceProcessing(false);
    auto doc = std::make_unique<NodoXml>();
    NodoXml* actual = doc.get();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto e = NodoXml::elemento(r.qualifiedName().toString());
            // Namespace declarations become plain xmlns or xmlns:prefix attributes, placed before
            // ordinary attributes, so EscribirXml writes them back as attributes.
            for (const auto& d : r.namespaceDeclarations())
                e->atributos.append({d.prefix().isEmpty() ? QString("xmlns") : "xmlns:" + d.prefix().toString(),
                                     d.namespaceUri().toString()});
            for (const auto& a : r.attributes()) e->atributos.append({a.qualifiedName().toString(), a.value().toString()});
            actual = actual->anadir(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement:
            actual = actual->padre;
            break;
        case QXmlStreamReader::Characters:
            // Characters outside every element are dropped; whitespace inside elements is kept as
            // text nodes.
            if (actual != doc.get()) actual->anadir(NodoXml::nodoTexto(r.text().toString()));
            break;
        default:
            break;
        }
    }
    // On a parse error the partial tree is freed with doc, and the reader's message is thrown.
    if (r.hasError()) throw std::runtime_error(TextoErrorXml(r).toStdString());
    return doc;
}

QByteArray EscribirXml(const NodoXml& documento) {
    QByteArray salida;
    QXmlStreamWriter w(&salida);
    w.setAutoFormatting(false);
    w.writeStartDocument("1.0", true);
    // The open elements, each with the next child to write.
    std::vector<std::pair<const NodoXml*, size_t>> pila{{&documento, 0}};
    while (!pila.empty()) {
        // i is advanced before any push, because push_back may reallocate the stack and invalidate
        // this reference.
        auto& [n, i] = pila.back();
        if (i >= n->hijos.size()) {
            // The first entry is the unnamed root, which has no tag of its own to close.
            if (pila.size() > 1) w.writeEndElement();
            pila.pop_back();
            continue;
        }
        const NodoXml& h = *n->hijos[i++];
        if (h.esTexto) {
            w.writeCharacters(h.texto);
            continue;
        }
        w.writeStartElement(h.nombre);
        for (const auto& a : h.atributos) w.writeAttribute(a.first, a.second);
        pila.push_back({&h, 0});
    }
    w.writeEndDocument();
    return salida;
}
