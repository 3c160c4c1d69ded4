-- Spanish banks and their branches: the bank file, the bank-and-branch picker of the account
-- windows and the BIC and creditor suffix of the SEPA files.

-- The bank code has one width in both tables (the widest any window stores); bank codes are
-- four digits as a rule, padded with "0" except the codes "300" and "102".
CREATE TABLE COMUN_BANCOS (
    CODBANCO    VARCHAR(6) NOT NULL PRIMARY KEY,
    DESBANCO    VARCHAR(32) NOT NULL,
    -- Creditor business code of the SEPA files, stored with 3 characters.
    SUFIJO      VARCHAR(5),
    SWIFT       VARCHAR(11)
);

CREATE TABLE COMUN_SUCURSALES (
    CODBANCO    VARCHAR(6) NOT NULL,
    CODSUCUR    VARCHAR(4) NOT NULL,
    DESSUCUR    VARCHAR(30),
    CODPOSTAL   VARCHAR(5),
    CONSTRAINT PK_COMUN_SUCURSALES PRIMARY KEY (CODBANCO, CODSUCUR),
    -- A branch belongs to a bank of the file; banks are never deleted by the program.
    CONSTRAINT FK_COMUN_SUCURSALES_BANCO FOREIGN KEY (CODBANCO)
        REFERENCES COMUN_BANCOS (CODBANCO) ON UPDATE CASCADE
);

-- The pseudo-account of cash payments at the office (bank "CAJA", branch "OFIC"), which the
-- bank file opens on and which the account windows pick for cash.
INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SUFIJO, SWIFT) VALUES ('CAJA', 'CAJA', NULL, NULL);
INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR, CODPOSTAL) VALUES ('CAJA', 'OFIC', 'OFICINA', NULL);
