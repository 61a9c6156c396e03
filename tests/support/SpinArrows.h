// Where a spin box's style draws one of its arrows: the area a finger has to hit.
#pragma once

#include <QAbstractSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

inline QRect SpinArrowRect(const QAbstractSpinBox& spin, QStyle::SubControl arrow)
{
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.subControls = QStyle::SC_All;
    option.frame = spin.hasFrame();
    option.buttonSymbols = spin.buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &spin);
}
