'''GNOME's idle monitor: GetIdletime, AddIdleWatch, AddUserActiveWatch, RemoveWatch and
WatchFired. SetIdletime sets the idle time; SimulateInput resets it and fires (and removes)
every user-active watch, as input does.'''

import dbus

BUS_NAME = 'org.gnome.Mutter.IdleMonitor'
MAIN_OBJ = '/org/gnome/Mutter/IdleMonitor/Core'
MAIN_IFACE = 'org.gnome.Mutter.IdleMonitor'
SYSTEM_BUS = False


def load(mock, _parameters):
    mock.idletime = 0
    mock.next_id = 1
    mock.idle_watches = {}
    mock.active_watches = set()
    mock.AddMethods(MAIN_IFACE, [
        ('GetIdletime', '', 't', 'ret = dbus.UInt64(self.idletime)'),
        ('AddIdleWatch', 't', 'u',
         'ret = self.next_id; self.idle_watches[ret] = args[0]; self.next_id += 1'),
        ('AddUserActiveWatch', '', 'u',
         'ret = self.next_id; self.active_watches.add(ret); self.next_id += 1'),
        ('RemoveWatch', 'u', '',
         'self.idle_watches.pop(args[0], None); self.active_watches.discard(args[0])'),
        ('SetIdletime', 't', '', 'self.idletime = args[0]'),
        ('ActiveWatchCount', '', 'u', 'ret = len(self.active_watches)'),
        ('SimulateInput', '', '',
         'self.idletime = 0\n'
         'for watch in sorted(self.active_watches):\n'
         '    self.EmitSignal("", "WatchFired", "u", [dbus.UInt32(watch)])\n'
         'self.active_watches.clear()'),
        ('FireWatch', 'u', '', 'self.EmitSignal("", "WatchFired", "u", [args[0]])'),
    ])
