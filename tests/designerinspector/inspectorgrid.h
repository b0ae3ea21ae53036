#pragma once
// The inspector's grid driven as a user does: find a row, click it, type into its editor.
#include "designer/widgets/inspector.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

inline int inspectorRow(const TkvlObjectInspector &Insp, const QString &Name)
{
    for (int i = 0; i < Insp.Count(); ++i)
        if (Insp.GetName(i) == Name)
            return i;
    return -1;
}

// The row's middle as the grid is scrolled to show it.
inline QPoint inspectorRowPoint(TkvlObjectInspector &Insp, int Row, int X)
{
    Insp.Box->ensureVisible(0, Row * Insp.RowHeight() + Insp.RowHeight() / 2, 0, Insp.RowHeight());
    return QPoint(X, Row * Insp.RowHeight() + Insp.RowHeight() / 2);
}

inline void clickInspectorRow(TkvlObjectInspector &Insp, const QString &Name)
{
    const int row = inspectorRow(Insp, Name);
    ASSERT_GE(row, 0) << Name.toStdString();
    QTest::mouseClick(Insp.PB, Qt::LeftButton, {}, inspectorRowPoint(Insp, row, Insp.SplitterPos() + 40));
    ASSERT_EQ(Insp.ItemIndex(), row);
}

inline void typeIntoInspector(TkvlObjectInspector &Insp, const QString &Text)
{
    Insp.Edit1->selectAll();
    QTest::keyClicks(Insp.Edit1, Text);
    QTest::keyClick(Insp.Edit1, Qt::Key_Return);
}
