#!/usr/bin/env python3
"""A real SMTP server on loopback for the mail tests (aiosmtpd).

STARTTLS is required before anything else (unless --sin-starttls, which offers none) and
AUTH is required before a message is taken. --rechazar refuses a recipient (550) and
--rechazar-mensaje refuses every message after its data (554 with that reason). Each message is kept in the output folder as
mensaje_NNN.json: its envelope and its MIME tree as Python's email parser reads it, an
independent reader of what the program wrote. Every AUTH attempt is appended to auth.log.
Prints "LISTO <port>" once it listens.
"""
import argparse
import hashlib
import json
import logging
import warnings
import os
import socket
import ssl
import sys
import threading
import time
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def arbol(parte):
    nodo = {
        "tipo": parte.get_content_type(),
        "disposicion": parte.get_content_disposition(),
        "fichero": parte.get_filename(),
        "cid": parte.get("Content-ID"),
        "cte": parte.get("Content-Transfer-Encoding"),
        "charset": parte.get_content_charset(),
    }
    if parte.is_multipart():
        nodo["hijos"] = [arbol(p) for p in parte.iter_parts()]
    elif parte.get_content_maintype() == "text":
        nodo["texto"] = parte.get_content()
    else:
        datos = parte.get_payload(decode=True) or b""
        nodo["bytes"] = len(datos)
        nodo["sha256"] = hashlib.sha256(datos).hexdigest()
    return nodo


class Guardar:
    def __init__(self, carpeta, sin_guardar=False, rechazar=(), rechazo_mensaje=None):
        self.carpeta = carpeta
        self.sin_guardar = sin_guardar
        self.rechazar = set(rechazar)
        self.rechazo_mensaje = rechazo_mensaje
        self.n = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.rechazar:
            return "550 5.1.1 <%s>: buzon inexistente" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.rechazo_mensaje:
            return "554 5.7.1 " + self.rechazo_mensaje
        if self.sin_guardar:
            with self.lock:
                self.n += 1
                with open(os.path.join(self.carpeta, "cuenta.txt"), "w") as f:
                    f.write(str(self.n))
            return "250 OK"
        msg = BytesParser(policy=policy.default).parsebytes(envelope.original_content or envelope.content)
        datos = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "usuario": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None,
            "asunto": str(msg.get("Subject", "")),
            "de": str(msg.get("From", "")),
            "para": str(msg.get("To", "")),
            "arbol": arbol(msg),
            "tamano": len(envelope.original_content or envelope.content),
        }
        with self.lock:
            self.n += 1
            n = self.n
        ruta = os.path.join(self.carpeta, "mensaje_%03d.json" % n)
        with open(ruta + ".tmp", "w", encoding="utf-8") as f:
            json.dump(datos, f, ensure_ascii=False)
        os.replace(ruta + ".tmp", ruta)
        return "250 OK"


def main():
    logging.disable(logging.CRITICAL)
    warnings.simplefilter("ignore")
    a = argparse.ArgumentParser()
    a.add_argument("--carpeta", required=True)
    a.add_argument("--cert")
    a.add_argument("--clave-cert")
    a.add_argument("--usuario", default="usuario")
    a.add_argument("--clave", default="secreto")
    a.add_argument("--sin-starttls", action="store_true")
    a.add_argument("--sin-guardar", action="store_true", help="keep only the count, for benchmarks")
    a.add_argument("--rechazar", action="append", default=[], help="a recipient refused with 550")
    a.add_argument("--rechazar-mensaje", help="refuse every message with 554 and this reason")
    args = a.parse_args()

    registro = os.path.join(args.carpeta, "auth.log")

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.usuario
              and auth_data.password.decode() == args.clave)
        with open(registro, "a", encoding="utf-8") as f:
            f.write("%s %s %s\n" % (mechanism, auth_data.login.decode() if isinstance(auth_data, LoginPassword) else "?",
                                    "ok" if ok else "mal"))
        # handled=False: the server itself answers 535 to a refused log-in.
        return AuthResult(success=ok, handled=False)

    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    puerto = s.getsockname()[1]
    s.close()

    kwargs = dict(authenticator=autenticar, auth_required=True)
    if args.sin_starttls:
        kwargs.update(auth_require_tls=False)
    else:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.clave_cert)
        kwargs.update(tls_context=ctx, require_starttls=True)
    handler = Guardar(args.carpeta, args.sin_guardar, args.rechazar, args.rechazar_mensaje)
    c = Controller(handler, hostname="127.0.0.1", port=puerto, data_size_limit=0, **kwargs)
    c.start()
    print("LISTO %d" % puerto, flush=True)
    try:
        # Ends when the test closes our standard input (or kills us).
        sys.stdin.read()
    finally:
        c.stop()


if __name__ == "__main__":
    main()
