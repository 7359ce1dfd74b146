# -*- coding: utf-8 -*-
# Copyright: 2026 The TQ7Config developers
"""The options every module of this collection shares with tq7ctl."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
options:
  interface:
    description:
      - Search through these network interfaces of the managed host alone, every IPv4 address of each.
      - Empty means every interface that is up and can multicast, loopback only when there is no other.
    type: list
    elements: str
    default: []
  loopback:
    description:
      - Search through the managed host's loopback alone, where C(tq7sim) serves simulated converters.
    type: bool
    default: false
requirements:
  - C(tq7ctl) on the managed host's C(PATH) (the C(tq7config) package).
notes:
  - Requests reach a converter through the discovery multicast group, addressed by its MAC, so they work
    whatever its IP settings; only converters on the managed host's own network segments are heard.
  - Each request waits up to 7.5 seconds for the converter's answer.
'''

    PASSWORD = r'''
options:
  password:
    description:
      - The converter's password, sent with every change.
      - It is handed to C(tq7ctl) on its standard input, never on its command line, and kept out of the
        module's output and logs.
      - Mutually exclusive with I(password_file). With neither, the empty password is sent.
    type: str
  password_file:
    description:
      - A file on the managed host whose first line is the converter's password.
      - Mutually exclusive with I(password).
    type: path
'''
