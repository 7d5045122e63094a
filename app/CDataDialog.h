// Base of the modal data dialogs. The caller sets the dialog's members after constructing it
// and runs exec(); just before the dialog first appears OnInitDialog shows the members in the
// controls; OK (accept) reads them back with their range checks and closes only when every
// field passed, else the dialog stays open with the focus on the bad field. Cancel reads
// nothing. The caller takes the members after exec() returned Accepted.
#pragma once

#include <QDialog>

class CDataExchange;

class CDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDataDialog(QWidget* parent = nullptr);

    // Runs DoDataExchange: true reads and checks the controls into the members, false shows the
    // members. Returns false when a field failed (its message was shown).
    bool UpdateData(bool saveAndValidate = true);

    void setVisible(bool visible) override;

public Q_SLOTS:
    void accept() override;

protected:
    // The dialog's fields, in their order (see DataExchange.h). The base has none.
    virtual void DoDataExchange(CDataExchange& dx);
    // Once, before the dialog first appears: the base shows the members (UpdateData(false)).
    // Dialogs that set up tables or enable controls override it and call the base.
    virtual void OnInitDialog();

private:
    bool m_initialised = false;
};
