// A plugin of another interface that claims a module's ProgID: registration and
// creation must refuse it on its IID alone.
#include <QObject>
#include <QtPlugin>

class ForeignPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.NotAKavroModule/1" FILE "foreign.json")
};

#include "foreign_plugin.moc"
