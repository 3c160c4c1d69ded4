-- The record of the invoice register whose answer never came: the request left for the tax
-- agency and the connection ended before any answer, so the agency may hold it. At most one
-- per issuer's chain (nothing else is sent for the issuer until it is settled). It keeps the
-- envelope exactly as it was posted (SOBRE, its bytes), its fingerprint and the previous one it
-- names, and what its HUELLAS row needs once it counts as registered; ESTADO_ANTERIOR is the
-- invoice's register state before the send, given back when the record turns out not to be
-- held. Its invoice reads VERIFACTU_ESTADO 'sin respuesta' meanwhile.
-- The next send of the issuer posts SOBRE again before anything else: an acceptance, or the
-- agency's "already registered" (3000) answer to that same record, writes its HUELLAS row and
-- deletes this one; any other answer deletes it and leaves the invoice as the answer says; no
-- answer again keeps it.
CREATE TABLE HUELLAS_PENDIENTE (
    EMISORCIF        VARCHAR(15) NOT NULL PRIMARY KEY,
    CODFACTURA       INTEGER NOT NULL,
    MOVIMIENTO       VARCHAR(12) NOT NULL,
    HUELLA           VARCHAR(64) NOT NULL,
    HUELLA_ANTERIOR  VARCHAR(64),
    CODIGOQR         VARCHAR(1000),
    NUMEROFACTURA    VARCHAR(20),
    FECHAEXPEDICION  VARCHAR(10),
    SOBRE            BLOB SUB_TYPE BINARY NOT NULL,
    ESTADO_ANTERIOR  VARCHAR(20),
    ENVIO            TIMESTAMP
);
