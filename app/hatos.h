#pragma once
// The program's one window: the combination list, the result list, the game-size choice, the
// three buttons and the draw-number label, and the four handlers behind them.

#include "app/module1.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>

class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class RowListModel;

class hatos : public QWidget {
    Q_OBJECT
public:
    // appFolder: where the key files, the history and the saved lists lie.
    explicit hatos(const QString &appFolder, QWidget *parent = nullptr);

    QListView *List1;
    QListView *List4;
    QLabel *Label1;
    std::array<QRadioButton *, 3> Option1;
    QPushButton *Command3D2;
    QPushButton *SSCommand1;
    QPushButton *Command3D5;

    RowListModel *List1Rows;
    RowListModel *List4Rows;

    // Draw number of the last record read by a scan; kept from scan to scan.
    std::int32_t DrawNumber = 0;

    int gameSize() const;

public slots:
    void Command3D2_Click();
    void SSCommand1_Click();
    void List4_KeyPress(int KeyAscii);
    void Command3D5_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::filesystem::path dataFile(const std::string &name) const;
    void showUnreadable(const std::filesystem::path &file);

    QString appFolder_;
    Module1 module1_;
};
