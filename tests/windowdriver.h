#pragma once
// Drives the window the way a user does: choose a size, click, select a row, read the lists. The
// controls are found by their designer names, as any tool outside the window finds them.

#include "app/window/hatos.h"
#include "app/window/rowlistmodel.h"

#include <QLabel>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>

template <class T>
T *control(const QWidget &w, const QString &name)
{
    T *found = w.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline QAbstractItemView *List1(const hatos &w) { return control<QAbstractItemView>(w, "List1"); }
inline QAbstractItemView *List4(const hatos &w) { return control<QAbstractItemView>(w, "List4"); }
inline QLabel *Label1(const hatos &w) { return control<QLabel>(w, "Label1"); }
inline QPushButton *Command3D2(const hatos &w) { return control<QPushButton>(w, "Command3D2"); }
inline QPushButton *SSCommand1(const hatos &w) { return control<QPushButton>(w, "SSCommand1"); }
inline QPushButton *Command3D5(const hatos &w) { return control<QPushButton>(w, "Command3D5"); }
inline QPushButton *Command3D6(const hatos &w) { return control<QPushButton>(w, "Command3D6"); }
inline std::array<QRadioButton *, 3> Option1(const hatos &w)
{
    return {control<QRadioButton>(w, "Option1_0"), control<QRadioButton>(w, "Option1_1"),
            control<QRadioButton>(w, "Option1_2")};
}

inline const RowListModel *rowModel(const QAbstractItemView *list)
{
    return static_cast<const RowListModel *>(list->model());
}

inline QStringList rowsOf(const QAbstractItemView *list)
{
    QStringList rows;
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->data(model->index(i, 0)).toString();
    return rows;
}

inline void clickRow(QAbstractItemView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

inline void chooseSize(hatos &w, int size)
{
    QRadioButton *option = Option1(w)[static_cast<std::size_t>(10 - size)];
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

inline void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

// Shows the window, loads the key file of the chosen size, selects the first row and scans it.
inline void scanned(hatos &w, int row = 0)
{
    w.show();
    click(Command3D2(w));
    clickRow(List1(w), row);
    click(SSCommand1(w));
}
