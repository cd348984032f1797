#pragma once
// The observation dialog: a free text for the order, saved with "Guardar"
// or Return.

#include <string>

#include <QDialog>

class QPlainTextEdit;

class DialogoObservacion : public QDialog {
    Q_OBJECT
public:
    // Opens holding the observation saved so far.
    DialogoObservacion(QWidget* padre, const std::string& actual);

    // Shows it above the order screen with the focus in the text box.
    void abrir();

signals:
    // The whole text with surrounding white space stripped. Whoever listens
    // closes the dialog once it has taken the text.
    void guardado(const std::string& observacion);

private:
    void guardar();

    QPlainTextEdit* texto_;
};
