# -*- coding: utf-8 -*-
# Copyright: 2026 The TQ7Config developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: tq7_reboot
short_description: Reboot a TQ7 converter and wait until it answers again
description:
  - Reboots a TQ7 converter, found by its MAC on the managed host's networks, with C(tq7ctl reboot), then
    asks it to describe itself until it answers again or the time limit has passed.
  - A converter rebooted is always a change.
version_added: "0.1.0"
author: The TQ7Config developers
options:
  mac:
    description:
      - The converter's MAC address, six hex pairs separated by C(:) or C(-).
    type: str
    required: true
  wait:
    description:
      - Wait until the converter answers again.
    type: bool
    default: true
  timeout:
    description:
      - With I(wait), how many seconds to wait for the answer before the task fails.
      - It is checked between queries, each of which waits up to 7.5 seconds for an answer.
    type: int
    default: 60
extends_documentation_fragment:
  - tq7.converters.tq7ctl
  - tq7.converters.tq7ctl.password
attributes:
  check_mode:
    support: full
    description: Nothing is sent; the result says the converter would be rebooted.
'''

EXAMPLES = r'''
- name: Reboot the press line's converter and give it two minutes to come back
  tq7.converters.tq7_reboot:
    mac: "00:40:9d:01:02:03"
    password: "{{ tq7_password }}"
    timeout: 120
'''

RETURN = r'''
elapsed:
  description: Seconds from the reboot until the converter answered again.
  returned: when it was waited for and answered
  type: float
  sample: 12.4
converter:
  description: The converter's answer after the reboot, as C(tq7ctl query --json) prints it.
  returned: when it was waited for and answered
  type: dict
msg:
  description: What was done or would be done; on failure tq7ctl's message.
  returned: always
  type: str
rc:
  description: tq7ctl's exit status, on failure.
  returned: failed
  type: int
'''

import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tq7.converters.plugins.module_utils.tq7ctl import (
    LAN_ARGUMENTS,
    PASSWORD_ARGUMENTS,
    PASSWORD_EXCLUSIVE,
    Tq7ctl,
    read_password,
)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            mac=dict(type='str', required=True),
            wait=dict(type='bool', default=True),
            timeout=dict(type='int', default=60),
            **dict(LAN_ARGUMENTS, **PASSWORD_ARGUMENTS)
        ),
        mutually_exclusive=PASSWORD_EXCLUSIVE,
        supports_check_mode=True,
    )
    mac = module.params['mac']
    password = read_password(module)
    if module.check_mode:
        module.exit_json(changed=True, msg='would reboot %s' % mac)

    tq7ctl = Tq7ctl(module)
    started = time.monotonic()
    message = tq7ctl.change(['reboot', mac], password, changed=False)
    if not module.params['wait']:
        module.exit_json(changed=True, msg=message)
    record = tq7ctl.wait_until(mac, module.params['timeout'], lambda answer: True, changed=True)
    if record is None:
        module.fail_json(changed=True, msg='%s was rebooted and did not answer again within %d seconds'
                         % (mac, module.params['timeout']))
    elapsed = round(time.monotonic() - started, 1)
    module.exit_json(changed=True, msg='%s answered again after %.1f s' % (mac, elapsed), elapsed=elapsed,
                     converter=record)


if __name__ == '__main__':
    main()
