import { bench, describe } from 'vitest';
import { codeQrSvg } from '../web/foundation/qr/codeQr';

// The invitation screen draws its code while rendering: the largest symbol must stay cheap.
describe('codeQrSvg', () => {
  bench('invitation link (version 4)', () => {
    codeQrSvg('http://127.0.0.1:47820/rejoindre-equipe?invite=004217&express=1', 200);
  });
  bench('192 bytes (version 8, the largest)', () => {
    codeQrSvg('x'.repeat(192));
  });
});
