// Switches Qt's accessibility on inside a test program, as a screen reader's presence does, and records
// what widgets tell assistive technologies. Only tests use Qt's platform header for this; the programs use
// the public accessibility interfaces alone.
#pragma once

#include <QAccessible>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <vector>

struct RecordedAccessibleEvent {
    QAccessible::Event type;
    QObject* object;
    int child;      // -1: the object itself
    QString name;   // the name of what the event is about, read as it was sent
};

class AccessibilityRecorder {
public:
    AccessibilityRecorder()
    {
        s_recorder = this;
        QAccessible::installUpdateHandler(&Record);
        if (QPlatformAccessibility* platform = Platform())
            platform->setActive(true);
    }
    ~AccessibilityRecorder()
    {
        if (QPlatformAccessibility* platform = Platform())
            platform->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        s_recorder = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    // The events of a type, oldest first.
    std::vector<RecordedAccessibleEvent> Of(QAccessible::Event type) const
    {
        std::vector<RecordedAccessibleEvent> found;
        for (const RecordedAccessibleEvent& event : events)
            if (event.type == type)
                found.push_back(event);
        return found;
    }

    std::vector<RecordedAccessibleEvent> events;

private:
    static QPlatformAccessibility* Platform()
    {
        QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    static void Record(QAccessibleEvent* event)
    {
        if (!s_recorder)
            return;
        QAccessibleInterface* about = event->accessibleInterface();
        s_recorder->events.push_back(
            { event->type(), event->object(), event->child(), about ? about->text(QAccessible::Name) : QString() });
    }

    static inline AccessibilityRecorder* s_recorder = nullptr;
};
