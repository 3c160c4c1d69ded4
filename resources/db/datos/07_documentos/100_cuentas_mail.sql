-- Sender accounts of the program's own mail. CONTRASENA holds the protected form of the
-- SMTP password ("v1:" + base64 of nonce, cipher text and tag, made with the office's key),
-- so it is wider than a typed password: a 50-character password (up to 200 UTF-8 bytes)
-- takes 307 characters. A value without the "v1:" prefix is a password stored before the
-- protection: it is still used to log in and is protected the next time the account is saved.

CREATE TABLE CUENTASMAIL (
    CODIGO           INTEGER NOT NULL PRIMARY KEY,
    NOMBREUSUARIO    VARCHAR(50) NOT NULL,
    MAIL             VARCHAR(80) NOT NULL,
    USUARIO          VARCHAR(50) NOT NULL,
    CONTRASENA       VARCHAR(400) NOT NULL,
    SERVIDOR_ENT     VARCHAR(50) NOT NULL,
    SERVIDOR_SAL     VARCHAR(50) NOT NULL,
    AUTENTIFICACION  VARCHAR(1) DEFAULT 'N',
    AUT_USUARIO      VARCHAR(50),
    AUT_CONTRESENA   VARCHAR(50)
);

CREATE INDEX IX_CUENTASMAIL_MAIL ON CUENTASMAIL (MAIL);

CREATE SEQUENCE GEN_CUENTASMAIL;

-- The routines this script defined now live in their own files, under rutinas/.
