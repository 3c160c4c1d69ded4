/*
 * Builds the master-detail window variant whose detail grid is drawn without a frame.
 */
#include "ManSQL2N.h"
#include <QFrame>
#include <QTableView>

TwndMantenimiento2SQLN::TwndMantenimiento2SQLN(QWidget* parent) : TwndMantenimiento2SQL(parent) {
    grTabla2->setFrameShape(QFrame::NoFrame);
}
