'''org.freedesktop.ScreenSaver as KDE's screen locker serves it: GetActive, GetActiveTime,
GetSessionIdleTime (milliseconds) and ActiveChanged. SetActive and SetIdleTime drive it.'''

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.is_active = bool(parameters.get('active', False))
    mock.idle_ms = int(parameters.get('idle_ms', 0))
    mock.AddMethods(MAIN_IFACE, [
        ('GetActive', '', 'b', 'ret = self.is_active'),
        ('GetActiveTime', '', 'u', 'ret = 0'),
        ('GetSessionIdleTime', '', 'u', 'ret = self.idle_ms'),
        ('SetActive', 'b', 'b', 'self.is_active = args[0]; '
                                'self.EmitSignal("", "ActiveChanged", "b", [self.is_active]); '
                                'ret = True'),
        ('SetIdleTime', 'u', '', 'self.idle_ms = args[0]'),
    ])
