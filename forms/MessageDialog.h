#pragma once

class QString;
class QWidget;

// The information message dialog: title "Information", the information icon
// and a single "OK" button; modal. A carriage return in text starts a new line.
void ShowInformation(QWidget *parent, const QString &text);
