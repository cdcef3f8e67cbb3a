'''The PowerSaveMode property of GNOME's org.gnome.Mutter.DisplayConfig (0 on, 1 standby,
2 suspend, 3 off, -1 unknown). Set it through org.freedesktop.DBus.Properties.Set, which
emits PropertiesChanged.'''

import dbus

BUS_NAME = 'org.gnome.Mutter.DisplayConfig'
MAIN_OBJ = '/org/gnome/Mutter/DisplayConfig'
MAIN_IFACE = 'org.gnome.Mutter.DisplayConfig'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({
        'PowerSaveMode': dbus.Int32(parameters.get('PowerSaveMode', 0)),
    }, signature='sv'))
