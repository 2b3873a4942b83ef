// Drives a modal dialog that a call under test opens: the step runs once the dialog is up.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs `step` on the dialog of type T once it is the modal one. Gives up after two seconds: then it fails
// and closes whatever modal dialog is open. A dialog that the step leaves open is closed, with a failure,
// two seconds later. So a test never hangs.
template <typename T>
void OnModal(std::function<void(T*)> step, int triesLeft = 200)
{
    QTimer::singleShot(10, [step, triesLeft] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            QTimer::singleShot(2000, dialog, [dialog] {
                if (dialog->isVisible()) {
                    ADD_FAILURE() << dialog->metaObject()->className() << " stayed open";
                    dialog->reject();
                }
            });
            step(dialog);
            return;
        }
        if (triesLeft > 0) {
            OnModal<T>(step, triesLeft - 1);
            return;
        }
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came up";
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            other->reject();
    });
}
