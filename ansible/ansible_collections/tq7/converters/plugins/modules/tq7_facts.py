# -*- coding: utf-8 -*-
# Copyright: 2026 The TQ7Config developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: tq7_facts
short_description: The TQ7 converters the managed host hears on its networks
description:
  - Asks every TQ7 converter on the managed host's networks to describe itself, with C(tq7ctl discover),
    and returns the answers as the fact C(tq7_converters).
  - Discovery stops at the router, so each site needs a managed host of its own on the converters'
    network; the facts of several sites meet on the controller through C(hostvars).
version_added: "0.1.0"
author: The TQ7Config developers
options:
  seconds:
    description:
      - How long to listen for answers, a whole number of seconds above 0.
    type: int
    default: 3
extends_documentation_fragment:
  - tq7.converters.tq7ctl
attributes:
  check_mode:
    support: full
    description: It only listens, so it runs the same in check mode.
'''

EXAMPLES = r'''
- name: Hear the site's converters
  tq7.converters.tq7_facts:
    interface: [eth1]
    seconds: 5

- name: List them
  ansible.builtin.debug:
    msg: "{{ item.mac }} {{ item.ipAddress }} {{ item.name }}"
  loop: "{{ tq7_converters }}"
'''

RETURN = r'''
ansible_facts:
  description: The facts this module sets.
  returned: always
  type: complex
  contains:
    tq7_converters:
      description:
        - One record per answer, as C(tq7ctl discover --json) prints it, plus C(host), the managed
          host's name. A converter heard through two interfaces is listed twice.
        - Among the keys are C(mac), C(ipAddress), C(subnetMask), C(gateway), C(dhcpEnabled) (0 or 1),
          C(name), C(modelName), C(firmware), C(interface) (C(name), C(address), C(prefixLength)),
          C(reachable) and C(conflicts) (the MACs of converters on the same address).
      returned: always
      type: list
      elements: dict
      sample:
        - host: plant-north-gw
          mac: "00:40:9d:01:02:03"
          ipAddress: 192.168.1.27
          subnetMask: 255.255.255.0
          gateway: 192.168.1.1
          dhcpEnabled: 0
          name: Line 1
          modelName: Digi Connect ME
          interface: {name: eth1, address: 192.168.1.5, prefixLength: 24}
          reachable: true
          conflicts: []
'''

import socket

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tq7.converters.plugins.module_utils.tq7ctl import LAN_ARGUMENTS, Tq7ctl


def main():
    module = AnsibleModule(
        argument_spec=dict(seconds=dict(type='int', default=3), **LAN_ARGUMENTS),
        supports_check_mode=True,
    )
    if module.params['seconds'] < 1:
        module.fail_json(msg='seconds must be a whole number above 0')
    converters = Tq7ctl(module).discover(module.params['seconds'])
    host = socket.gethostname()
    for record in converters:
        record['host'] = host
    module.exit_json(changed=False, ansible_facts=dict(tq7_converters=converters))


if __name__ == '__main__':
    main()
