#pragma once
// Drives the window the way a user does: choose a size, click, select a row, read the lists.

#include "app/hatos.h"
#include "app/rowlistmodel.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

inline QStringList rowsOf(const QListView *list)
{
    QStringList rows;
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->data(model->index(i, 0)).toString();
    return rows;
}

inline void clickRow(QListView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

inline void chooseSize(hatos &w, int size)
{
    QRadioButton *option = w.Option1[static_cast<std::size_t>(10 - size)];
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

inline void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
