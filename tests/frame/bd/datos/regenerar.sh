#!/usr/bin/env bash
# Writes esquema_datos.sql and esquema_informes.sql anew from a new database made by the program
# as built in build/ (the schema test run with TV_REGENERAR_ESQUEMA set writes them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
cd "$root"
cmake --build build --target test_frame_bd
TV_REGENERAR_ESQUEMA=1 QT_QPA_PLATFORM=offscreen TV_TEST_BINARY=test_frame_bd \
  build/bin/test_frame_bd --gtest_filter='EsquemaBD.LosMetadatosDeUnaBaseNuevaSonLosFijados'
git --no-pager diff --stat -- tests/frame/bd/datos/
