#!/usr/bin/env python3
"""The Ansible collection as an integrator runs it: ansible-playbook on a controller reaches two
sites over SSH, and on each the site's host drives tq7ctl against the converters of its own plant
network, which the other site cannot hear.

    many_sites_test.py TQ7CTL TQ7SIM COLLECTION_DIR

Every host is a network namespace of its own (the controller, the two site hosts, and a plant
behind each with its simulated converters), each site host with an sshd of its own; all of it and
every file go when the test ends, also when it fails. Needs root, ip, sshd and ansible-core.
"""

import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TQ7CTL, TQ7SIM, COLLECTION = (os.path.abspath(path) for path in sys.argv[1:4])

MAC_A1, MAC_A2, MAC_B1 = '00:40:9d:0a:00:01', '00:40:9d:0a:00:02', '00:40:9d:0b:00:01'
PASSWORD_A, PASSWORD_B, WRONG_PASSWORD_B = 'Nord-Passwort-5501', 'Sued-Passwort-7702', 'Sued-Falsch-9913'

# site: (its controller-side address, its own address on that link, its plant network, the plant's
# simulated converters)
SITES = {
    'site-a': ('192.0.2.1', '192.0.2.2', '198.51.100', [
        'mac=%s,ip=198.51.100.11,gateway=198.51.100.1,name=Press line,password=%s' % (MAC_A1, PASSWORD_A),
        'mac=%s,ip=198.51.100.12,name=Packing\\, east,password=%s' % (MAC_A2, PASSWORD_A),
    ]),
    'site-b': ('192.0.2.5', '192.0.2.6', '203.0.113', [
        'mac=%s,ip=203.0.113.11,gateway=203.0.113.1,name=Kiln,password=%s' % (MAC_B1, PASSWORD_B),
    ]),
}

# Site A's first converter moves, its second already has what is planned, site B's takes DHCP.
PLAN = '''
tq7_sites:
  site-a:
    "%s": {ip: 198.51.100.21, mask: 255.255.255.0, gateway: 198.51.100.1}
    "%s": {ip: 198.51.100.12, mask: 255.255.255.0, gateway: 0.0.0.0}
  site-b:
    "%s": dhcp
tq7_serial: 1
tq7_max_fail_percentage: 0
tq7_reboot: true
tq7_timeout: 20
''' % (MAC_A1, MAC_A2, MAC_B1)

CHANGES = re.compile(r'^request (network|dhcp|reboot) .*$', re.MULTILINE)
RECAP = re.compile(r'^(site-[ab])\s*: ok=(\d+)\s+changed=(\d+)\s+unreachable=(\d+)\s+failed=(\d+)', re.MULTILINE)


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options)


def read(path):
    with open(path) as text:
        return text.read()


def wait_for_text(path, text, seconds=10):
    deadline = time.monotonic() + seconds
    while text not in read(path):
        if time.monotonic() > deadline:
            raise AssertionError('"%s" never came in %s:\n%s' % (text, path, read(path)))
        time.sleep(0.05)


class World(object):
    """The hosts, their links and services, made in a temporary folder and torn down in reverse."""

    def __init__(self):
        self.undo = []
        self.tmp = tempfile.mkdtemp(prefix='tq7-many-sites-')
        self.undo.append(lambda: shutil.rmtree(self.tmp, ignore_errors=True))
        self.prefix = 'tq7s-%d-' % os.getpid()

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def namespace(self, name):
        full = self.prefix + name
        run('ip', 'netns', 'add', full)
        self.undo.append(lambda: subprocess.run(['ip', 'netns', 'del', full], check=False))
        run('ip', '-n', full, 'link', 'set', 'lo', 'up')
        return full

    def link(self, one, one_end, one_cidr, other, other_end, other_cidr):
        run('ip', '-n', one, 'link', 'add', one_end, 'type', 'veth', 'peer', 'name', other_end, 'netns', other)
        for namespace, end, cidr in ((one, one_end, one_cidr), (other, other_end, other_cidr)):
            run('ip', '-n', namespace, 'address', 'add', cidr, 'dev', end)
            run('ip', '-n', namespace, 'link', 'set', end, 'up')

    def start(self, namespace, command, log):
        """A service in the namespace, its output in `log`; ended with SIGTERM at teardown."""
        with open(log, 'w') as output:
            process = subprocess.Popen(['ip', 'netns', 'exec', namespace] + command, stdout=output,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

        def stop():
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.undo.append(stop)

    def tear_down(self):
        while self.undo:
            self.undo.pop()()


class ManySitesFromOnePlace(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        world = cls.world = World()
        cls.addClassCleanup(world.tear_down)
        tmp = world.path
        run('ssh-keygen', '-q', '-t', 'ed25519', '-N', '', '-C', 'controller', '-f', tmp('controller_key'))
        controller = world.namespace('controller')
        # tq7ctl as the site hosts find it: the real one, behind a record of each command line it
        # was given, which is what the process list shows of it.
        os.mkdir(tmp('bin'))
        cls.command_lines = tmp('tq7ctl-command-lines')
        with open(tmp('bin', 'tq7ctl'), 'w') as wrapper:
            wrapper.write('#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' % (cls.command_lines, TQ7CTL))
        os.chmod(tmp('bin', 'tq7ctl'), 0o755)
        known_hosts = []
        cls.sim_logs = {}
        for site, (uplink, address, plant_net, modules) in SITES.items():
            host = world.namespace(site)
            plant = world.namespace(site + '-plant')
            world.link(controller, 'to-' + site, uplink + '/30', host, 'uplink', address + '/30')
            world.link(host, 'plant', plant_net + '.1/24', plant, 'line', plant_net + '.2/24')

            cls.sim_logs[site] = tmp(site + '-tq7sim.log')
            arguments = [TQ7SIM, '--log-requests', '--reboot-silence', '1', '--bind', plant_net + '.2']
            for module in modules:
                arguments += ['--module', module]
            world.start(plant, arguments, cls.sim_logs[site])

            key = tmp(site + '_host_key')
            run('ssh-keygen', '-q', '-t', 'ed25519', '-N', '', '-C', site, '-f', key)
            known_hosts.append('%s %s' % (address, ' '.join(read(key + '.pub').split()[:2])))
            config = tmp(site + '_sshd_config')
            with open(config, 'w') as out:
                out.write('\n'.join([
                    'ListenAddress %s' % address,
                    'HostKey %s' % key,
                    'AuthorizedKeysFile %s' % tmp('controller_key.pub'),
                    # The key lies in a temporary folder, which the modes checks would refuse.
                    'StrictModes no',
                    'PermitRootLogin prohibit-password',
                    'PasswordAuthentication no',
                    'KbdInteractiveAuthentication no',
                    'UsePAM no',
                    'PidFile none',
                    'PrintLastLog no',
                    'SetEnv PATH=%s:/usr/bin:/bin TQ7_TIME_SCALE=0.2' % tmp('bin'),
                    '',
                ]))
            # A /run of its own, so that sshd's privilege separation folder is made in the test's
            # host alone; and a host name of its own, which the facts report.
            world.start(host, ['unshare', '--uts', 'sh', '-c',
                               'mount -t tmpfs tq7-run /run && mkdir -m 755 /run/sshd && hostname "$0" && '
                               'exec /usr/sbin/sshd -D -e -f "$1"', site, config], tmp(site + '-sshd.log'))
        with open(tmp('known_hosts'), 'w') as out:
            out.write('\n'.join(known_hosts) + '\n')
        for site in SITES:
            wait_for_text(cls.sim_logs[site], 'ready')
            wait_for_text(tmp(site + '-sshd.log'), 'Server listening')

        collections = tmp('collections', 'ansible_collections', 'tq7')
        shutil.copytree(COLLECTION, os.path.join(collections, 'converters'))
        cls.playbooks = os.path.join(collections, 'converters', 'playbooks')
        with open(tmp('plan.yml'), 'w') as out:
            out.write(PLAN)
        open(tmp('ansible.cfg'), 'w').close()
        cls.controller = controller
        world.undo.append(lambda: cls.end_ssh_connections(tmp('ssh')))
        cls.environment = dict(
            os.environ,
            HOME=tmp(),
            TMPDIR=tmp(),
            PYTHONDONTWRITEBYTECODE='1',
            ANSIBLE_CONFIG=tmp('ansible.cfg'),
            ANSIBLE_HOME=tmp('ansible'),
            ANSIBLE_LOCAL_TEMP=tmp('ansible', 'local'),
            ANSIBLE_REMOTE_TEMP=tmp('ansible', 'remote'),
            ANSIBLE_COLLECTIONS_PATH=tmp('collections'),
            ANSIBLE_PIPELINING='True',
            ANSIBLE_HOST_KEY_CHECKING='True',
            ANSIBLE_PRIVATE_KEY_FILE=tmp('controller_key'),
            ANSIBLE_REMOTE_USER='root',
            ANSIBLE_SSH_ARGS='-F /dev/null -o UserKnownHostsFile=%s -o StrictHostKeyChecking=yes '
                             '-o IdentitiesOnly=yes -o BatchMode=yes -o ControlMaster=auto -o ControlPersist=60s'
                             % tmp('known_hosts'),
            ANSIBLE_SSH_CONTROL_PATH_DIR=tmp('ssh'),
            ANSIBLE_TIMEOUT='10',
            ANSIBLE_GATHERING='explicit',
            ANSIBLE_PYTHON_INTERPRETER='/usr/bin/python3',
            ANSIBLE_NO_TARGET_SYSLOG='True',
            ANSIBLE_RETRY_FILES_ENABLED='False',
            ANSIBLE_NOCOLOR='True',
        )

    @classmethod
    def end_ssh_connections(cls, folder):
        """The connections ansible keeps open from one task to the next end with the test."""
        for socket in os.listdir(folder) if os.path.isdir(folder) else []:
            subprocess.run(['ip', 'netns', 'exec', cls.controller, 'ssh', '-o', 'ControlPath=' + os.path.join(folder, socket),
                            '-O', 'exit', 'site'], capture_output=True, check=False)

    def inventory(self, password_b=PASSWORD_B):
        path = self.world.path('sites.yml')
        with open(path, 'w') as out:
            out.write('sites:\n  hosts:\n')
            for site, password in (('site-a', PASSWORD_A), ('site-b', password_b)):
                out.write('    %s: {ansible_host: %s, tq7_password: %s}\n' % (site, SITES[site][1], password))
            out.write('  vars:\n    tq7_interface: [plant]\n')
        return path

    def ansible(self, program, *arguments, **expect):
        """Runs an ansible program on the controller; returns its output and the recap per site."""
        command = ['ip', 'netns', 'exec', self.controller, program] + list(arguments)
        done = subprocess.run(command, capture_output=True, text=True, env=self.environment, cwd=self.world.tmp,
                              timeout=120)
        output = done.stdout + done.stderr
        self.assertEqual(done.returncode, expect.get('status', 0), output)
        recap = {site: dict(zip(('ok', 'changed', 'unreachable', 'failed'), map(int, counts)))
                 for site, *counts in RECAP.findall(output)}
        return output, recap

    def readdress(self, *options, **expect):
        return self.ansible('ansible-playbook', '-i', self.inventory(expect.pop('password_b', PASSWORD_B)),
                            'tq7.converters.readdress', '-e', 'tq7_plan=' + self.world.path('plan.yml'),
                            *options, **expect)

    def sim_log_mark(self):
        return {site: len(read(path)) for site, path in self.sim_logs.items()}

    def changes_since(self, mark):
        return {site: CHANGES.findall(read(path)[mark[site]:]) for site, path in self.sim_logs.items()}

    def assertCounts(self, recap, **expected):
        for site, (changed, failed) in expected.items():
            self.assertEqual((recap[site.replace('_', '-')]['changed'], recap[site.replace('_', '-')]['failed']),
                             (changed, failed), site)

    def test_1_the_converters_of_both_sites_meet_in_one_csv(self):
        self.ansible('ansible-playbook', '-i', self.inventory(), 'tq7.converters.inventory',
                     '-e', 'tq7_seconds=1')
        with open(os.path.join(self.playbooks, 'converters.csv'), newline='') as table:
            rows = list(csv.DictReader(table))
        heard = sorted((row['site'], row['host'], row['mac'], row['ip'], row['name'], row['interface'])
                       for row in rows)
        self.assertEqual(heard, [
            ('site-a', 'site-a', MAC_A1, '198.51.100.11', 'Press line', 'plant'),
            ('site-a', 'site-a', MAC_A2, '198.51.100.12', 'Packing, east', 'plant'),
            ('site-b', 'site-b', MAC_B1, '203.0.113.11', 'Kiln', 'plant'),
        ])

    def test_2_check_mode_shows_the_change_and_sends_none(self):
        mark = self.sim_log_mark()
        output, recap = self.readdress('--check', '--diff')
        self.assertCounts(recap, site_a=(1, 0), site_b=(1, 0))
        self.assertIn('-    "address": "198.51.100.11",\n+    "address": "198.51.100.21",', output)
        self.assertIn('-    "dhcp": false,', output)
        self.assertIn('+    "dhcp": true', output)
        self.assertEqual(self.changes_since(mark), {'site-a': [], 'site-b': []})

    def test_3_a_wrong_password_fails_its_site_alone_and_shows_nowhere(self):
        mark = self.sim_log_mark()
        output, recap = self.readdress('-vvv', password_b=WRONG_PASSWORD_B, status=2)
        self.assertCounts(recap, site_a=(1, 0), site_b=(0, 1))
        self.assertIn('%s refused the request: result flag 1, error code 1, message: Invalid password' % MAC_B1,
                      output)
        self.assertEqual(self.changes_since(mark), {'site-a': ['network', 'reboot'], 'site-b': ['dhcp']})
        command_lines = read(self.command_lines)
        self.assertIn('set-network %s 198.51.100.21 255.255.255.0 198.51.100.1 --interface plant --password-stdin'
                      % MAC_A1, command_lines)
        for password in (PASSWORD_A, WRONG_PASSWORD_B):
            self.assertNotIn(password, output)
            self.assertNotIn(password, command_lines)

    def test_4_the_plan_carried_out_twice_changes_nothing_the_second_time(self):
        mark = self.sim_log_mark()
        _, recap = self.readdress()
        self.assertCounts(recap, site_a=(0, 0), site_b=(1, 0))
        self.assertEqual(self.changes_since(mark), {'site-a': [], 'site-b': ['dhcp', 'reboot']})

        mark = self.sim_log_mark()
        _, recap = self.readdress()
        self.assertCounts(recap, site_a=(0, 0), site_b=(0, 0))
        self.assertEqual(self.changes_since(mark), {'site-a': [], 'site-b': []})

    def test_5_a_reboot_waits_until_the_converter_answers_again(self):
        mark = self.sim_log_mark()
        output, _ = self.ansible('ansible', '-i', self.inventory(), 'site-a', '-m', 'tq7.converters.tq7_reboot',
                                 '-a', '{"mac": "%s", "password": "{{ tq7_password }}", "interface": ["plant"], '
                                 '"timeout": 20}' % MAC_A2)
        self.assertIn('%s answered again after' % MAC_A2, output)
        self.assertEqual(self.changes_since(mark), {'site-a': ['reboot'], 'site-b': []})


if __name__ == '__main__':
    if os.geteuid() != 0 or not shutil.which('sshd', path='/usr/sbin') or not shutil.which('ansible-playbook'):
        print('needs root, /usr/sbin/sshd and ansible-playbook; skipped')
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
