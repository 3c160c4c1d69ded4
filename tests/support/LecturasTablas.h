#pragma once
// What this attachment has done to each table so far, from the engine's monitoring tables:
// rows read in order, rows read through an index, deleted versions cleared away, and older
// versions purged or backed out. Read in a unit of its own, which sees the counters as they
// stand now.
#include "Conexion.h"
#include "Consulta.h"
#include <QMap>
#include <QString>

struct LecturasTabla {
    qint64 orden = 0;
    qint64 indice = 0;
    qint64 limpiadas = 0;
    qint64 purgadas = 0;
};

inline QMap<QString, LecturasTabla> LecturasTablas(BaseDatos& db) {
    Transaccion t({&db});
    t.iniciar();
    QMap<QString, LecturasTabla> r;
    {
        Consulta q(db, t,
                   "SELECT TRIM(T.MON$TABLE_NAME), R.MON$RECORD_SEQ_READS, R.MON$RECORD_IDX_READS, "
                   "R.MON$RECORD_EXPUNGES, R.MON$RECORD_PURGES + R.MON$RECORD_BACKOUTS FROM MON$TABLE_STATS T "
                   "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                   "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
                   "WHERE T.MON$STAT_GROUP = 1 AND A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        q.open();
        while (q.next()) r[q.campo(0).asString()] = {q.campo(1).asInt64(), q.campo(2).asInt64(), q.campo(3).asInt64(),
                                                 q.campo(4).asInt64()};
    }
    t.commit();
    return r;
}
