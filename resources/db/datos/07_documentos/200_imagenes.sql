-- Pictures of a property's file, merged into documents by the tags #IMAGEN1# to #IMAGEN4#.
-- CODINMUEBLE is the property file number as text, matched with the data row's EXPEDIENTE;
-- ID orders the pictures of one file.
CREATE TABLE IMAGENES (
    CODINMUEBLE               VARCHAR(15) NOT NULL,
    ID                        INTEGER NOT NULL,
    PICTURE                   BLOB SUB_TYPE BINARY,
    CONSTRAINT PK_IMAGENES PRIMARY KEY (CODINMUEBLE, ID)
);
