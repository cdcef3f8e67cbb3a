'''UPower's keyboard backlight object, for tests.

Serves org.freedesktop.UPower.KbdBacklight on /org/freedesktop/UPower/KbdBacklight the way
upowerd does: SetBrightness clamps to 0..max and announces every call, with the source
"external", through BrightnessChanged and then BrightnessChangedWithSource.

Parameters: "MaxBrightness" (default 255), "Brightness" (default 0).
Test hooks on org.freedesktop.DBus.Mock:
  ChangeBrightness(i value, s source): a change made by someone else; source "internal" is
      the brightness keys as the kernel reports them, "external" another program.
  SetBrightnessSilently(i value): a write straight to sysfs, which UPower does not announce;
      the value is kept as given, unclamped, as a broken driver might report it.
'''

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.UPower'
MAIN_OBJ = '/org/freedesktop/UPower/KbdBacklight'
MAIN_IFACE = 'org.freedesktop.UPower.KbdBacklight'
SYSTEM_BUS = True


def load(mock, parameters):
    mock.max_brightness = int(parameters.get('MaxBrightness', 255))
    mock.brightness = int(parameters.get('Brightness', 0))


def _clamped(self, value):
    return max(0, min(int(value), self.max_brightness))


def _announce(self, value, source):
    self.EmitSignal(MAIN_IFACE, 'BrightnessChanged', 'i', [dbus.Int32(value)])
    self.EmitSignal(MAIN_IFACE, 'BrightnessChangedWithSource', 'is',
                    [dbus.Int32(value), dbus.String(source)])


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='i')
def GetMaxBrightness(self):
    return dbus.Int32(self.max_brightness)


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='i')
def GetBrightness(self):
    return dbus.Int32(self.brightness)


@dbus.service.method(MAIN_IFACE, in_signature='i', out_signature='')
def SetBrightness(self, value):
    self.brightness = _clamped(self, value)
    _announce(self, self.brightness, 'external')


@dbus.service.method(MOCK_IFACE, in_signature='is', out_signature='')
def ChangeBrightness(self, value, source):
    self.brightness = _clamped(self, value)
    _announce(self, self.brightness, source)


@dbus.service.method(MOCK_IFACE, in_signature='i', out_signature='')
def SetBrightnessSilently(self, value):
    self.brightness = int(value)
