import { describe, expect, it } from 'vitest';
import { ajouterOperationLan, OPERATIONS_LAN_RETENUES } from './operationsLan';

describe('les opérations LAN retenues', () => {
  it('gardent les plus récentes, autant que le serveur en retient', () => {
    const pleine = Array.from({ length: OPERATIONS_LAN_RETENUES }, (_, i) => `op-${i}`);
    const suivante = ajouterOperationLan(pleine, 'op-neuve');
    expect(suivante).toHaveLength(OPERATIONS_LAN_RETENUES);
    expect(suivante[0]).toBe('op-1');
    expect(suivante.at(-1)).toBe('op-neuve');
    expect(ajouterOperationLan([], 'a')).toEqual(['a']);
  });
});
