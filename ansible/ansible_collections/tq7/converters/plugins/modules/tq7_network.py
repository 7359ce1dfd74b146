# -*- coding: utf-8 -*-
# Copyright: 2026 The TQ7Config developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: tq7_network
short_description: A TQ7 converter's IP settings, static or DHCP
description:
  - Gives a TQ7 converter, found by its MAC on the managed host's networks, a static IP address, subnet
    mask and gateway, or tells it to take its settings from DHCP, with C(tq7ctl).
  - The converter is asked first. Only when what it reports differs is the change sent, and then the
    converter is asked again and must report the new settings; with I(reboot) it is rebooted and
    waited for until it answers with them.
  - Settings match when the converter reports DHCP on and I(dhcp) is true, or when it reports DHCP off
    with the very address, mask and gateway asked for.
version_added: "0.1.0"
author: The TQ7Config developers
options:
  mac:
    description:
      - The converter's MAC address, six hex pairs separated by C(:) or C(-).
    type: str
    required: true
  dhcp:
    description:
      - Whether the converter takes its settings from DHCP. When false, I(address), I(netmask) and
        I(gateway) are required.
    type: bool
    default: false
  address:
    description:
      - The static IPv4 address, dotted.
    type: str
  netmask:
    description:
      - The subnet mask, dotted.
    type: str
  gateway:
    description:
      - The default gateway, dotted; C(0.0.0.0) for none.
    type: str
  reboot:
    description:
      - After a change, reboot the converter and wait until it answers with the new settings.
      - Nothing is rebooted when nothing changed.
    type: bool
    default: false
  timeout:
    description:
      - With I(reboot), how many seconds to wait for the converter to answer with the new settings.
      - It is checked between queries, each of which waits up to 7.5 seconds for an answer.
    type: int
    default: 60
extends_documentation_fragment:
  - tq7.converters.tq7ctl
  - tq7.converters.tq7ctl.password
attributes:
  check_mode:
    support: full
    description: Only the query is sent; the result says what would change.
  diff_mode:
    support: full
    description: Shows the settings before and after, in check mode too.
'''

EXAMPLES = r'''
- name: Give the press line's converter its address in the new plant network
  tq7.converters.tq7_network:
    mac: "00:40:9d:01:02:03"
    address: 10.20.0.10
    netmask: 255.255.0.0
    gateway: 10.20.0.1
    password: "{{ tq7_password }}"
    reboot: true

- name: Let the packing line's converter take its settings from DHCP
  tq7.converters.tq7_network:
    mac: "00:40:9d:01:02:07"
    dhcp: true
    password_file: /etc/tq7/password
'''

RETURN = r'''
before:
  description: The settings the converter reported first.
  returned: when the converter answered
  type: dict
  sample: {dhcp: false, address: 192.168.1.27, netmask: 255.255.255.0, gateway: 192.168.1.1}
after:
  description: The settings asked for; what the converter reports once it has them.
  returned: when the converter answered
  type: dict
  sample: {dhcp: false, address: 10.20.0.10, netmask: 255.255.0.0, gateway: 10.20.0.1}
converter:
  description: The converter's last answer, as C(tq7ctl query --json) prints it.
  returned: when the converter answered
  type: dict
msg:
  description: What was done or would be done; on failure tq7ctl's message.
  returned: always
  type: str
  sample: 00:40:9d:01:02:03 accepted the request, result flag 0, error code 0, message Success
rc:
  description: tq7ctl's exit status, on failure.
  returned: failed
  type: int
  sample: 1
'''

import ipaddress

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.six import text_type
from ansible_collections.tq7.converters.plugins.module_utils.tq7ctl import (
    LAN_ARGUMENTS,
    PASSWORD_ARGUMENTS,
    PASSWORD_EXCLUSIVE,
    Tq7ctl,
    read_password,
)

STATIC_FIELDS = ('address', 'netmask', 'gateway')


def reported_settings(record):
    return dict(dhcp=record['dhcpEnabled'] != 0, address=record['ipAddress'], netmask=record['subnetMask'],
                gateway=record['gateway'])


def wanted_settings(module):
    if module.params['dhcp']:
        given = [field for field in STATIC_FIELDS if module.params[field] is not None]
        if given:
            module.fail_json(msg='%s go only with dhcp false' % ', '.join(given))
        return dict(dhcp=True)
    wanted = dict(dhcp=False)
    for field in STATIC_FIELDS:
        try:
            wanted[field] = text_type(ipaddress.IPv4Address(text_type(module.params[field])))
        except ValueError:
            module.fail_json(msg='%s is no dotted IPv4 address: %s' % (field, module.params[field]))
    return wanted


def matches(reported, wanted):
    return all(reported[field] == value for field, value in wanted.items())


def request_arguments(mac, wanted):
    if wanted['dhcp']:
        return ['dhcp', mac]
    return ['set-network', mac] + [wanted[field] for field in STATIC_FIELDS]


def main():
    module = AnsibleModule(
        argument_spec=dict(
            mac=dict(type='str', required=True),
            dhcp=dict(type='bool', default=False),
            address=dict(type='str'),
            netmask=dict(type='str'),
            gateway=dict(type='str'),
            reboot=dict(type='bool', default=False),
            timeout=dict(type='int', default=60),
            **dict(LAN_ARGUMENTS, **PASSWORD_ARGUMENTS)
        ),
        required_if=[('dhcp', False, STATIC_FIELDS)],
        mutually_exclusive=PASSWORD_EXCLUSIVE,
        supports_check_mode=True,
    )
    mac = module.params['mac']
    wanted = wanted_settings(module)
    password = read_password(module)
    tq7ctl = Tq7ctl(module)

    record = tq7ctl.query(mac)
    before = reported_settings(record)
    results = dict(before=before, after=wanted, converter=record, diff=dict(before=before, after=wanted))
    if matches(before, wanted):
        module.exit_json(changed=False, msg='%s has these settings already' % mac, **results)
    if module.check_mode:
        action = 'would send %s' % ' '.join(request_arguments(mac, wanted))
        module.exit_json(changed=True, msg=action + (', then a reboot' if module.params['reboot'] else ''),
                         **results)

    message = tq7ctl.change(request_arguments(mac, wanted), password, changed=False, **results)
    # Past this point the converter has taken the change, whatever else fails.
    results['changed'] = True
    if module.params['reboot']:
        tq7ctl.change(['reboot', mac], password, **results)
        record = tq7ctl.wait_until(mac, module.params['timeout'],
                                   lambda answer: matches(reported_settings(answer), wanted), **results)
        if record is None:
            module.fail_json(msg='%s was rebooted and did not answer again within %d seconds'
                             % (mac, module.params['timeout']), **results)
    else:
        record = tq7ctl.query(mac, **results)
    results['converter'] = record
    if not matches(reported_settings(record), wanted):
        results['after'] = reported_settings(record)
        module.fail_json(msg='%s accepted the change but reports other settings' % mac, **results)
    module.exit_json(msg=message, **results)


if __name__ == '__main__':
    main()
