#pragma once
// The master-detail window with the master grid filling its panel and a borderless detail
// grid; no behaviour of its own.
#include "Mantenimiento2SQL.h"

class TwndMantenimiento2SQLN : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    explicit TwndMantenimiento2SQLN(QWidget* parent = nullptr);
};
