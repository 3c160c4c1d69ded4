#!/usr/bin/env bash
# Puts the ISO 20022 pain.008.001.02 schema, which the banking tests validate the SEPA
# direct-debit files against, at the path given (inside the build tree).
# Debian ships the schema in the test folder of tryton-modules-account-payment-sepa. Debian
# lists the file under the package's GPL-3+; the schema itself is the ISO 20022 registration
# authority's published XSD. Only that one file is taken from the package (nothing else of it
# is read or used); it serves the tests only and is never installed.
set -euo pipefail
destino=$1
[ -s "$destino" ] && exit 0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
apt-get download -q tryton-modules-account-payment-sepa >/dev/null 2>&1
deb=$(ls ./*.deb | head -1)
mkdir -p "$(dirname "$destino")"
dpkg-deb --fsys-tarfile "$deb" |
  tar -xO ./usr/lib/python3/dist-packages/trytond/modules/account_payment_sepa/tests/pain.008.001.02.xsd > "$destino.part"
mv "$destino.part" "$destino"
