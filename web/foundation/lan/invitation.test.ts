import { describe, expect, test } from 'vitest';
import { adresseMaitreAdmise, analyserInvitation } from './invitation';

describe('analyserInvitation', () => {
  test.each([
    [
      'a pasted link gives its code and base address',
      'http://192.168.43.1:47820/rejoindre-equipe?invite=123456&express=1',
      { code: '123456', baseDetectee: 'http://192.168.43.1:47820' },
    ],
    ['upper-case scheme and parameter', '  HTTPS://10.0.0.2:47821?INVITE=654321  ', { code: '654321', baseDetectee: 'HTTPS://10.0.0.2:47821' }],
    ['a parameter after "&"', 'http://10.0.0.2/x?a=1&invite=000123#z', { code: '000123', baseDetectee: 'http://10.0.0.2' }],
    ['a link without scheme keeps no base', '/rejoindre-equipe?invite=987654', { code: '987654' }],
    // Seven digits are no invitation parameter: the first six digits of the whole text count.
    ['seven digits after invite=', 'http://192.168.1.5:47820/?invite=1234567', { code: '192168' }],
    ['digits followed by a letter', '?invite=123456a', { code: '123456' }],
    ['digits followed by "_"', 'x?invite=654321_', { code: '654321' }],
    ['"invite=" not after ? or &', 'reinvite=123456', { code: '123456' }],
    ['six digits typed with spaces', ' 12 34 56 ', { code: '123456' }],
    ['fewer than six digits', '12-34', { code: '1234' }],
    ['nothing', '   ', { code: '' }],
  ])('%s', (_cas, texte, attendu) => {
    expect(analyserInvitation(texte)).toEqual(attendu);
  });
});

describe('adresseMaitreAdmise', () => {
  test.each([
    ['http://192.168.43.1:47820', 'http://192.168.43.1:47820'],
    ['  HTTP://10.1.2.3:47820///  ', 'http://10.1.2.3:47820'],
    ['http://172.16.0.1', 'http://172.16.0.1'],
    ['http://172.31.255.254:80', 'http://172.31.255.254:80'],
    ['http://169.254.10.20:47820', 'http://169.254.10.20:47820'],
    ['http://127.0.0.1:47829', 'http://127.0.0.1:47829'],
  ])('admits %s', (texte, attendu) => {
    expect(adresseMaitreAdmise(texte)).toBe(attendu);
  });

  test.each([
    ['https is not what the owner serves', 'https://192.168.1.10:47820'],
    ['a public address', 'http://8.8.8.8:47820'],
    ['just outside 172.16/12', 'http://172.32.0.1:47820'],
    ['a host name', 'http://patron.local:47820'],
    ['a path', 'http://192.168.1.10:47820/api'],
    ['credentials', 'http://x@192.168.1.10:47820'],
    ['a leading zero, read as octal by URL parsers', 'http://010.0.0.1:47820'],
    ['an octet above 255', 'http://192.168.1.256'],
    ['a port above 65535', 'http://192.168.1.10:70000'],
    ['port 0', 'http://192.168.1.10:0'],
    ['IPv6', 'http://[::1]:47820'],
    ['a bare address', '192.168.1.10:47820'],
  ])('refuses %s', (_cas, texte) => {
    expect(adresseMaitreAdmise(texte)).toBeNull();
  });
});
