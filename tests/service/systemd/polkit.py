"""Waits for polkit on the view's system bus and, when it is python3-dbusmock's polkitd
template, sets it up for one answer.

  polkit.py polkitd    the real polkitd, which authorises root for every action
  polkit.py permitir   pkexec finds the action by the policy's exec.path annotation, and
                       only Aerolume's two actions are authorised
  polkit.py dispensar  the user dismisses the authentication dialog
  polkit.py recusar    nothing is authorised (wrong password, no administrator, no agent)
"""
import sys
import time

import dbus

NOME = 'org.freedesktop.PolicyKit1'
OBJETO = '/org/freedesktop/PolicyKit1/Authority'
INTERFACE = 'org.freedesktop.PolicyKit1.Authority'
MOCK = 'org.freedesktop.DBus.Mock'

# The actions of the installed policy as polkitd's EnumerateActions lists them: pkexec
# picks the one whose exec.path annotation names the program it runs.
ENUMERAR = '''
import xml.etree.ElementTree as et
ret = []
raiz = et.parse('/usr/share/polkit-1/actions/com.quillmoss.aerolume.policy').getroot()
for acao in raiz.iter('action'):
    anotacoes = {}
    for anotacao in acao.iter('annotate'):
        anotacoes[anotacao.get('key')] = anotacao.text
    ret.append((acao.get('id'), '', '', '', '', '', dbus.UInt32(2), dbus.UInt32(2), dbus.UInt32(2),
                dbus.Dictionary(anotacoes, signature='ss')))
'''


def main():
    modo = sys.argv[1]
    barramento = dbus.SystemBus()
    for _ in range(200):
        if barramento.name_has_owner(NOME):
            break
        time.sleep(0.05)
    else:
        sys.exit('polkit did not come up')
    if modo == 'polkitd':
        return
    mock = dbus.Interface(barramento.get_object(NOME, OBJETO), MOCK)
    mock.AddMethod(INTERFACE, 'EnumerateActions', 's', 'a(ssssssuuua{ss})', ENUMERAR)
    if modo == 'permitir':
        mock.SetAllowed(['com.quillmoss.aerolume.ativar', 'com.quillmoss.aerolume.desativar'])
    elif modo == 'dispensar':
        mock.AddMethod(INTERFACE, 'CheckAuthorization', '(sa{sv})sa{ss}us', '(bba{ss})',
                       "ret = (False, False, {'polkit.dismissed': 'true'})")
    elif modo != 'recusar':
        sys.exit('unknown mode ' + modo)


main()
