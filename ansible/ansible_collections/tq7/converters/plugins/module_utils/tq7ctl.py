# -*- coding: utf-8 -*-
# Copyright: 2026 The TQ7Config developers
"""Runs the managed host's tq7ctl for the modules of this collection and reads its JSON."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import time

# tq7ctl's exit status when the converter gave no answer before the deadline.
NO_ANSWER = 3

# How long to rest between two queries while waiting for a converter to answer again.
POLL_PAUSE_SECONDS = 0.5

LAN_ARGUMENTS = dict(
    interface=dict(type='list', elements='str', default=[]),
    loopback=dict(type='bool', default=False),
)

PASSWORD_ARGUMENTS = dict(
    password=dict(type='str', no_log=True),
    password_file=dict(type='path', no_log=False),
)

PASSWORD_EXCLUSIVE = [('password', 'password_file')]


class Tq7ctl(object):
    """tq7ctl on the managed host, with the module's LAN options and password."""

    def __init__(self, module):
        self.module = module
        self.path = module.get_bin_path('tq7ctl', required=True)
        self.lan_options = []
        for name in module.params['interface']:
            self.lan_options += ['--interface', name]
        if module.params['loopback']:
            self.lan_options.append('--loopback')

    def run(self, arguments, password=None):
        """Runs one command; the password goes on its standard input, never on its command line."""
        command = [self.path] + arguments + self.lan_options
        if password is None:
            return self.module.run_command(command)
        return self.module.run_command(command + ['--password-stdin'], data=password + '\n', binary_data=True)

    def fail(self, rc, out, err, **results):
        """Ends the module with tq7ctl's own message and exit status."""
        message = (err or out).strip() or 'tq7ctl ended with exit status %d' % rc
        self.module.fail_json(msg=message, rc=rc, stdout=out, stderr=err, **results)

    def discover(self, seconds):
        rc, out, err = self.run(['discover', '--json', '--seconds', str(seconds)])
        if rc != 0:
            self.fail(rc, out, err)
        return [json.loads(line) for line in out.splitlines() if line.strip()]

    def query(self, mac, **results):
        """The converter's answer; any failure, no answer included, ends the module."""
        rc, out, err = self.run(['query', mac, '--json'])
        if rc != 0:
            self.fail(rc, out, err, **results)
        return json.loads(out.splitlines()[0])

    def change(self, arguments, password, **results):
        """Sends a request that carries the password; fails the module when it was not accepted."""
        rc, out, err = self.run(arguments, password)
        if rc != 0:
            self.fail(rc, out, err, **results)
        return out.strip()

    def wait_until(self, mac, timeout, accepts, **results):
        """Queries the converter until an answer `accepts`, for at most `timeout` seconds (each
        query may itself wait up to 7.5 seconds). Returns the last answer, or None when none came."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            rc, out, err = self.run(['query', mac, '--json'])
            if rc == 0:
                last = json.loads(out.splitlines()[0])
                if accepts(last):
                    return last
            elif rc != NO_ANSWER:
                self.fail(rc, out, err, **results)
            if time.monotonic() >= deadline:
                return last
            time.sleep(POLL_PAUSE_SECONDS)


def read_password(module):
    """The password from the module's options: given, or the first line of a file on the managed host."""
    if module.params['password_file'] is None:
        return module.params['password'] or ''
    try:
        with open(module.params['password_file'], 'rb') as source:
            line = source.readline()
    except (IOError, OSError) as problem:
        module.fail_json(msg='cannot read the password file: %s' % problem)
    try:
        password = line.rstrip(b'\r\n').decode('utf-8')
    except UnicodeDecodeError:
        module.fail_json(msg='the password file is not UTF-8 text')
    if password:
        # Kept out of everything the module returns, as a no_log option is.
        module.no_log_values.add(password)
    return password
