-- Indexes behind the ordered lists and live searches of owners and suppliers.
CREATE INDEX IX_CLIENTES_APEYNOM ON CLIENTES (APEYNOM);
CREATE INDEX IX_PROVEEDORES_EMPRESA ON PROVEEDORES (EMPRESA);
