// The invitation on show: its six-digit code, the three gestures, the copy and
// WhatsApp buttons, and the QR code of its join link.
import { useMemo } from 'react';
import { codeQrSvg } from '../../foundation/qr/codeQr';
import type { Invitation } from '../../foundation/roles/invitations';
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface Proprietes {
  invitation: Invitation;
  telephone: boolean;
  onCopierCode(): void;
  onEnvoyerWhatsapp(): void;
}

export function BlocInvitation({ invitation, telephone, onCopierCode, onEnvoyerWhatsapp }: Proprietes) {
  const qr = useMemo(() => codeQrSvg(invitation.lien_local, 200), [invitation.lien_local]);
  return (
    <div
      className="talmor-card"
      data-testid="bloc-invitation"
      style={{ display: 'grid', gridTemplateColumns: telephone ? '1fr' : 'minmax(0, 1fr) auto', gap: 14, alignItems: 'center', marginTop: 12 }}
    >
      <div style={{ minWidth: 0 }}>
        <p style={{ margin: '0 0 6px' }}>Code court à 6 chiffres (valable 15 minutes) :</p>
        <code
          data-testid="code-invitation-genere"
          style={{
            display: 'inline-block',
            fontSize: 22,
            letterSpacing: '0.08em',
            fontFamily: 'ui-monospace, Menlo, Consolas, monospace',
            padding: '6px 12px',
            border: '1px solid var(--talmor-border)',
            borderRadius: 8,
            background: 'var(--talmor-page)',
          }}
        >
          {invitation.code}
        </code>
        <p style={{ margin: '10px 0' }}>
          <strong>Geste 2 :</strong> Sur le même Wi-Fi ou partage de connexion, votre collaborateur touche <strong>Rejoindre mon équipe</strong> puis
          scanne ce QR Code ou tape ces 6 chiffres. <strong>Geste 3 :</strong> Appuyez sur <strong>Accepter</strong>.
        </p>
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
          <button type="button" className="talmor-btn" onClick={onCopierCode}>
            {afficherIcone('copier', 16)}
            Copier le code
          </button>
          <button type="button" className="talmor-btn primaire" onClick={onEnvoyerWhatsapp}>
            {afficherIcone('partage', 16)}
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      <figure style={{ margin: 0, justifySelf: 'center', textAlign: 'center' }}>
        <div style={{ background: '#ffffff', padding: 8, borderRadius: 10, lineHeight: 0 }}>
          <img src={qr} width={176} height={176} alt={`QR Code invitation ${invitation.code}`} data-testid="qr-invitation-wifi" />
        </div>
        <figcaption style={{ fontSize: 12.5, marginTop: 6, color: 'var(--talmor-text-muted)' }}>Scanner pour rejoindre</figcaption>
      </figure>
    </div>
  );
}
