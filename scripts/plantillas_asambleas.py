#!/usr/bin/env python3
"""Builds the meetings' base templates (notice, minutes, votes report) from
resources/plantillas/<NOMBRECORTO>.xml into their schema script, with the packaging of
plantillas_base.py. Run it after changing one of those files:
    python3 scripts/plantillas_asambleas.py
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from plantillas_base import RAIZ, escribir  # noqa: E402

DESTINO = RAIZ / "resources" / "db" / "informes" / "08_asambleas" / "410_documentos_asambleas.sql"
CLAVES = {"CONVOCA": 1, "ACTA": 3, "VOTA": 460}


def main():
    escribir(CLAVES, DESTINO,
             ["-- The documents of the meetings' base templates, built by scripts/plantillas_asambleas.py",
              "-- from resources/plantillas/<NOMBRECORTO>.xml (read those; do not edit the figures here)."])


if __name__ == "__main__":
    main()
