#pragma once
// Saving the result list, and the save counter that lives for the run.

class DataFolder;
class NumbersModel;
class OverviewModel;
class QWidget;
class RowListModel;

class Module1 {
public:
    explicit Module1(const DataFolder &folder) : folder_(folder) {}

    // Writes the rows of the list to the next free list file and says so, or says why not.
    void SaveList(const RowListModel &list, QWidget *parent);

    // Writes the overview table, in the order shown, to the next free osszesito file.
    void SaveOverview(const OverviewModel &table, QWidget *parent);

    // Writes the numbers' table, in the order shown, to the next free szamok file.
    void SaveNumbers(const NumbersModel &table, QWidget *parent);

    int SaveCounter = 0;
    int OverviewSaveCounter = 0;
    int NumbersSaveCounter = 0;

private:
    const DataFolder &folder_;
};
