#!/usr/bin/env python3
"""Builds the base word-processor templates (.docx) from their document text in
resources/plantillas/<NOMBRECORTO>.xml and writes the schema script that stores them.

The .xml files are the reviewable form; run this script after changing one of them:
    python3 scripts/plantillas_base.py
The packages are written byte for byte the same on every run (fixed dates, fixed order).
"""
import io
import pathlib
import zipfile

RAIZ = pathlib.Path(__file__).resolve().parent.parent
ORIGEN = RAIZ / "resources" / "plantillas"
DESTINO = RAIZ / "resources" / "db" / "informes" / "01_plantillas" / "110_documentos_base.sql"

# CODLISTADO of each base template (rows seeded by 100_plantillas.sql).
CLAVES = {"REC_PEN": 46, "REC_DEV": 66, "CIRCULAR": 68, "LISTADO_CL": 101, "CER_PAGO_D": 102}

TIPOS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>"""
RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>"""
DOC_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>"""
ESTILOS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/><w:sz w:val="22"/><w:lang w:val="es-ES"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style></w:styles>"""


def paquete(documento: bytes) -> bytes:
    salida = io.BytesIO()
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        for nombre, datos in (("[Content_Types].xml", TIPOS.encode()), ("_rels/.rels", RELS.encode()),
                              ("word/document.xml", documento), ("word/_rels/document.xml.rels", DOC_RELS.encode()),
                              ("word/styles.xml", ESTILOS.encode())):
            info = zipfile.ZipInfo(nombre, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, datos)
    return salida.getvalue()


def escribir(claves, destino, cabecera):
    """Writes the script that stores the package of each <NOMBRECORTO>.xml in its CODLISTADO."""
    lineas = list(cabecera) + [""]
    for corto, clave in claves.items():
        datos = paquete((ORIGEN / f"{corto}.xml").read_bytes())
        lineas.append(f"UPDATE LIST_INFORME SET DOCUMENTO = x'{datos.hex().upper()}' WHERE CODLISTADO = {clave};")
    destino.write_text("\n".join(lineas) + "\n")


def main():
    escribir(CLAVES, DESTINO,
             ["-- The documents of the base templates, built by scripts/plantillas_base.py from",
              "-- resources/plantillas/<NOMBRECORTO>.xml (read those; do not edit the figures here)."])


if __name__ == "__main__":
    main()
