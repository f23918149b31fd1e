// The data gatherer: switches execution counting on and off, clears the counters and names
// the processed dump that "Output Results" writes beside the program's assembly dump.
#pragma once

#include <QWidget>

class QLineEdit;
class QRadioButton;

namespace tallyrig {

class Machine;
class ModalSeam;

class DataG : public QWidget {
    Q_OBJECT
public:
    DataG(Machine& machine, ModalSeam& modal, QWidget* parent = nullptr);

    // The output file box: the processed dump "Output Results" writes. Every change of it
    // names the dump, and every new name of the dump is shown in it.
    QLineEdit* output_file_name() const { return m_output_file_name; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Option1_Click();
    void Option2_Click();
    void Output_Click();
    void Reset_Click();
    void Output_file_name_Change();

    Machine& m_machine;
    ModalSeam& m_modal;
    QRadioButton* m_off = nullptr;
    QRadioButton* m_on = nullptr;
    QLineEdit* m_output_file_name = nullptr;
};

} // namespace tallyrig
